#include <gmock/gmock.h>

#include "net/FreshNetState.h"
#include "net/ProxyState.h"

namespace keystrand {
namespace {

class HTTPSetProxy : public FreshNetState {};
class HTTPSetAuthorization : public FreshNetState {};
class HTTPAddNoProxy : public FreshNetState {};
class HTTPUsesProxy : public FreshNetState {};

using ::testing::Contains;
using ::testing::ElementsAre;

ProxyState state() {
  return NetState::instance().snapshot().http;
}

TEST_F(HTTPSetProxy, StoresOrForgetsAll) {
  EXPECT_TRUE(httpSetProxy("proxy.example.it", 3128, Credentials{"Aladdin", "open sesame"}));
  EXPECT_EQ(state().proxyHost, "proxy.example.it");
  EXPECT_EQ(state().proxyPort, 3128);
  EXPECT_EQ(state().proxyAuthLine, "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");  // RFC 7617 section 2
  EXPECT_TRUE(httpSetProxy("proxy.example.it", 3128, std::nullopt));
  EXPECT_EQ(state().proxyAuthLine, "");
  struct Row {
    const char* host;
    int port;
  };
  for (const Row& row : {Row{"", 3128}, Row{"proxy", 0}, Row{"proxy", -1}}) {
    ASSERT_TRUE(httpSetProxy("proxy", 1, Credentials{"u", "p"}));
    NetState::instance().change([](NetSettings& net) { net.http.dynamicProxy = true; });
    EXPECT_FALSE(httpSetProxy(row.host, row.port, Credentials{"u", "p"}));
    EXPECT_EQ(state().proxyHost, "");
    EXPECT_EQ(state().proxyPort, 0);
    EXPECT_EQ(state().proxyAuthLine, "");
    EXPECT_FALSE(state().dynamicProxy);
  }
}

TEST_F(HTTPSetAuthorization, KeepsLongCredentialsWhole) {
  EXPECT_TRUE(httpSetAuthorization(Credentials{std::string(300, 'u'), "p"}));
  EXPECT_TRUE(state().serverAuthLine.starts_with("Authorization: Basic dXV1"));
  EXPECT_EQ(state().serverAuthLine.size(), 21U + 404U);
  EXPECT_FALSE(httpSetAuthorization(credentialsOf("u", nullptr)));
  EXPECT_FALSE(state().serverAuthActive);
  EXPECT_EQ(state().serverAuthLine, "");
}

TEST_F(HTTPAddNoProxy, AddsTheAddressOfAHost) {
  EXPECT_TRUE(httpAddNoProxy("localhost"));
  EXPECT_TRUE(httpAddNoProxy("*.example.it"));
  EXPECT_TRUE(httpAddNoProxy("192.0.2.1"));
  EXPECT_TRUE(httpAddNoProxy("no.such.host.invalid"));
  EXPECT_THAT(state().noProxyList,
              ElementsAre("localhost", "127.0.0.1", "*.example.it", "192.0.2.1", "no.such.host.invalid"));
}

TEST_F(HTTPAddNoProxy, RefusesBeyond64ButForTheLastAddress) {
  for (int i = 0; i < 63; ++i) EXPECT_TRUE(httpAddNoProxy("10.0.0." + std::to_string(i)));
  EXPECT_TRUE(httpAddNoProxy("localhost"));
  EXPECT_EQ(state().noProxyList.size(), 65U);
  EXPECT_FALSE(httpAddNoProxy("10.0.0.64"));
  EXPECT_EQ(state().noProxyList.size(), 65U);
  EXPECT_FALSE(httpUsesProxy("127.0.0.1"));
}

TEST_F(HTTPUsesProxy, ComparesTexts) {
  for (const char* entry : {"192.0.2.7", "*.example.it", "*"}) httpAddNoProxy(entry);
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
}

}  // namespace
}  // namespace keystrand
