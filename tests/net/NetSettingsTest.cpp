// The settings of the network: what each call leaves of proxies, credentials and the networks that go direct.
#include <curl/curl.h>
#include <gmock/gmock.h>

#include <functional>
#include <thread>

#include "net/CurlSettings.h"
#include "net/FreshNetState.h"
#include "net/ProxyState.h"

namespace keystrand {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;

class NetSettingsTest : public FreshNetState {};

CurlSettings curl() {
  return NetState::instance().snapshot().curl;
}
ProxyState http() {
  return NetState::instance().snapshot().http;
}

const Credentials kUser{"user", "secret"};
const Credentials kAladdin{"Aladdin", "open sesame"};

// What stands after each call of a sequence. The type follows credentials only, so a SOCKS proxy without any is spoken
// to in HTTP, and an HTTP proxy without any, set after a SOCKS proxy with some, in SOCKS 4.
TEST_F(NetSettingsTest, TheProxyOfLibcurlRemembersItsTypeFromTheLastCredentials) {
  struct Row {
    const char* name;
    std::function<void()> call;
    bool active, authorised;
    long type;
    std::string host;
    int port;
  };
  const Row rows[] = {
      {"SOCKS, nobody", [] { setCurlSocks("s", 1080, {}); }, true, false, CURLPROXY_HTTP, "s", 1080},
      {"SOCKS, user", [] { setCurlSocks("s", 1081, kUser); }, true, true, CURLPROXY_SOCKS4, "s", 1081},
      {"HTTP, nobody", [] { setCurlProxy("h", 3128, {}); }, true, false, CURLPROXY_SOCKS4, "h", 3128},
      {"HTTP, user", [] { setCurlProxy("h", 3129, kUser); }, true, true, CURLPROXY_HTTP, "h", 3129},
      {"SOCKS again", [] { setCurlSocks("s", 1080, kUser); }, true, true, CURLPROXY_SOCKS4, "s", 1080},
      {"no credentials", [] { setCurlProxyCredentials({}); }, true, false, CURLPROXY_SOCKS4, "s", 1080},
      {"credentials", [] { setCurlProxyCredentials(kUser); }, true, true, CURLPROXY_HTTP, "s", 1080},
      {"port 0", [] { setCurlSocks("s", 0, kUser); }, false, false, CURLPROXY_HTTP, "", 0},
      {"SOCKS, user", [] { setCurlSocks("s", 1, kUser); }, true, true, CURLPROXY_SOCKS4, "s", 1},
      {"no host", [] { setCurlProxy("", 3128, kUser); }, false, false, CURLPROXY_SOCKS4, "", 0},
  };
  for (const Row& row : rows) {
    row.call();
    EXPECT_EQ(curl().proxyActive, row.active) << row.name;
    EXPECT_EQ(curl().proxyCredentials.has_value(), row.authorised) << row.name;
    EXPECT_EQ(curl().proxyType, row.type) << row.name;
    EXPECT_EQ(curl().proxyHost, row.host) << row.name;
    EXPECT_EQ(curl().proxyPort, row.port) << row.name;
  }
}

TEST_F(NetSettingsTest, TextsOfLibcurlAndTheirLimits) {
  EXPECT_FALSE(curl().noProxy);
  EXPECT_TRUE(addCurlNoProxy("*.example.it"));
  EXPECT_FALSE(addCurlNoProxy(std::string(129, 'a')));
  EXPECT_TRUE(addCurlNoProxy(std::string(128, 'b')));
  EXPECT_EQ(curl().noProxy, "*.example.it," + std::string(128, 'b'));
  setCurlLog(std::string(300, 'l'));
  EXPECT_EQ(curl().logPath, std::string(259, 'l'));
}

TEST_F(NetSettingsTest, ATimeoutIsOfThisThreadFirstAndOfTheProcessThen) {
  EXPECT_EQ(takeCurlTimeout(), -1);
  setCurlTimeout(60);
  std::thread([] {
    EXPECT_EQ(takeCurlTimeout(), 60);
    setCurlTimeout(15);
  }).join();
  EXPECT_EQ(takeCurlTimeout(), 60) << "set just before this request";
  EXPECT_EQ(takeCurlTimeout(), 15) << "nothing set for this request";
}

TEST_F(NetSettingsTest, AnHTTPProxyIsStoredOrForgottenWhole) {
  for (const auto& [host, port] : {std::pair{"", 3128}, {"proxy", 0}, {"proxy", -1}}) {
    ASSERT_TRUE(httpSetProxy("proxy", 3128, kAladdin));
    EXPECT_EQ(http().proxyHost + std::to_string(http().proxyPort), "proxy3128");
    EXPECT_EQ(http().proxyAuthLine, "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");  // RFC 7617 section 2
    NetState::instance().change([](NetSettings& net) { net.http.dynamicProxy = true; });
    EXPECT_FALSE(httpSetProxy(host, port, kAladdin));
    EXPECT_EQ(http().proxyHost + std::to_string(http().proxyPort) + http().proxyAuthLine, "0");
    EXPECT_FALSE(http().dynamicProxy);
  }
  EXPECT_TRUE(httpSetAuthorization(Credentials{std::string(300, 'u'), "p"}));
  EXPECT_TRUE(http().serverAuthLine.starts_with("Authorization: Basic dXV1"));
  EXPECT_EQ(http().serverAuthLine.size(), 21U + 404U) << "long credentials are kept whole";
  EXPECT_FALSE(httpSetAuthorization(credentialsOf("u", nullptr)));
  EXPECT_EQ(http().serverAuthLine, "");
}

TEST_F(NetSettingsTest, HostsWithoutProxyAreComparedAsTextsAndEnterWithTheirAddress) {
  for (const char* entry : {"localhost", "*.example.it", "192.0.2.7", "*", "no.such.host.invalid"})
    EXPECT_TRUE(httpAddNoProxy(entry));
  EXPECT_THAT(http().noProxyList,
              ElementsAre("localhost", "127.0.0.1", "*.example.it", "192.0.2.7", "*", "no.such.host.invalid"));
  struct Row {
    const char* host;
    bool proxied;
  };
  for (const Row& row :
       {Row{"192.0.2.7", false}, Row{"crl.example.it", false}, Row{"a.crl.example.it", true}, Row{"example.it", true},
        Row{"*.example.it", false}, Row{"crl.Example.it", true}, Row{"intranet", true}, Row{"", true}})
    EXPECT_EQ(httpUsesProxy(row.host), row.proxied) << row.host;
  NetState::instance().change([](NetSettings& net) { net.http.dynamicProxy = true; });
  EXPECT_TRUE(httpUsesProxy("192.0.2.7"));
  NetState::instance().change([](NetSettings& net) { net.http.dynamicProxy = false; });
  while (http().noProxyList.size() < 63) EXPECT_TRUE(httpAddNoProxy("10.0.0.1"));
  EXPECT_TRUE(httpAddNoProxy("localhost"));
  EXPECT_EQ(http().noProxyList.size(), 65U) << "the address of the last one enters too";
  EXPECT_FALSE(httpAddNoProxy("10.0.0.1"));
}

TEST_F(NetSettingsTest, ASOCKSServerIsTakenWholeOrNotAtAll) {
  const std::string longest(127, 'h');
  EXPECT_TRUE(setSocks(longest, 65535, Credentials{longest, longest}));
  const auto networks = socksState().directNetworks;
  EXPECT_FALSE(networks.empty()) << "loopback at least";
  for (const auto& [host, port, user] : {std::tuple{longest + "h", 1080, "u"s}, std::tuple{"host"s, 65536, "u"s},
                                         std::tuple{"host"s, 1080, longest + "u"}}) {
    EXPECT_FALSE(setSocks(host, port, Credentials{user, "p"}));
    EXPECT_EQ(socksState().host, longest);
    EXPECT_EQ(socksState().credentials->user, longest);
  }
  EXPECT_TRUE(setSocks("host", 1080, {}));
  EXPECT_FALSE(socksState().credentials) << "those of the former server are forgotten";
  EXPECT_EQ(socksState().directNetworks, networks) << "the networks of the machine enter once";
  EXPECT_TRUE(setSocks("host", 0, {}));
  EXPECT_EQ(socksState().host, "");
}

TEST_F(NetSettingsTest, NetworksThatGoDirect) {
  ASSERT_TRUE(setSocks("host", 1080, {}));
  struct Row {
    const char *address, *mask;
    bool added;
  };
  for (const Row& row : {Row{"10.1.2.3", "255.255.0.0", true}, Row{"255.255.255.255", "255.255.255.255", true},
                         Row{"10.0.0.0", "8", false}, Row{"10.0.0.0", "", false}, Row{"example.it", "255.0.0.0", false},
                         Row{"", "255.0.0.0", false}, Row{"10.0.0.0.0", "255.0.0.0", false}})
    EXPECT_EQ(addSocksDirect(row.address, row.mask), row.added) << row.address << " / " << row.mask;
  for (const auto& [host, carried] : {std::pair{"10.1.200.9", false},
                                      {"10.2.0.0", true},
                                      {"255.255.255.255", false},
                                      {"127.0.0.1", false},
                                      {"localhost", false},
                                      {"no-such-host.invalid", true}})
    EXPECT_EQ(socksState().carries(host), carried) << host;
  EXPECT_TRUE(addSocksDirect("0.0.0.0", "0.0.0.0"));
  EXPECT_FALSE(socksState().carries("no-such-host.invalid")) << "counts as 0.0.0.0";
  while (socksState().directNetworks.size() < 64) ASSERT_TRUE(addSocksDirect("10.0.0.1"));
  EXPECT_FALSE(addSocksDirect("10.0.0.1"));
  EXPECT_TRUE(setSocks("host", 1080, {})) << "its networks are there already";
}

}  // namespace
}  // namespace keystrand
