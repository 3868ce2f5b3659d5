// Finding the proxy: whose word counts, what scripts say, and what both clients make of it.
#include <gmock/gmock.h>

#include <fstream>

#include "keystrand/keystrand.h"
#include "net/Bytes.h"
#include "net/FreshNetState.h"
#include "net/HTTP.h"
#include "net/HTTPS.h"
#include "net/PACScript.h"
#include "net/ProxyDiscovery.h"
#include "support/NginxServer.h"
#include "support/ScriptedServer.h"
#include "support/TempFolder.h"

namespace keystrand {
namespace {

using test::ScriptedServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const Credentials kAladdin{"Aladdin", "open sesame"};
constexpr const char* kAladdinLine = "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==";

ProxyState state() {
  return NetState::instance().snapshot().http;
}

// Settings and scripts as a test wants them; it keeps what it was asked for.
class FakePlatform : public ProxyPlatform {
 public:
  std::optional<UserSettings> userSettings() override { return settings; }
  std::optional<std::string> detectScript() override { return detected; }
  std::optional<std::string> defaultProxy() override { return fallback; }
  std::unique_ptr<ProxyScript> openScriptURL(const std::string& url) override { return open("URL " + url); }
  std::unique_ptr<ProxyScript> openScriptFile(const std::string& path) override { return open("file " + path); }

  std::optional<UserSettings> settings;
  std::optional<std::string> detected, fallback;
  std::optional<std::string> answer = "DIRECT";  // of every script; nothing for one that fails
  std::string opened;                            // all of them, one behind the other

 private:
  struct Script : ProxyScript {
    explicit Script(const FakePlatform& owner) : platform(owner) {}
    [[nodiscard]] std::optional<std::string> find(const std::string&, const std::string&) const override {
      return platform.answer;
    }
    const FakePlatform& platform;
  };

  std::unique_ptr<ProxyScript> open(const std::string& what) {
    opened += what;
    return std::make_unique<Script>(*this);
  }
};

class ProxyDiscovery : public FreshNetState {
 protected:
  ~ProxyDiscovery() override {
    NetState::instance().change([](NetSettings& net) { net = {}; });  // the scripts of the platform end before it
  }
  FakePlatform platform_;
};

TEST_F(ProxyDiscovery, WhoseWordCounts) {
  using Settings = ProxyPlatform::UserSettings;
  const std::string script = "http://wpad/wpad.dat";
  struct Row {
    const char* name;
    std::optional<Settings> settings;
    std::optional<std::string> detected, fallback;
    std::string proxy;   // "" for none
    std::string opened;  // the script that was
  };
  for (const Row& row : {
           Row{"nothing", {}, {}, {}, "", ""},
           Row{"the system", {}, {}, "system:81", "system:81", ""},
           Row{"settings without any", Settings{}, script, "system", "system:80", ""},
           Row{"the user's proxy before a script", Settings{"user:82", script, true}, script, "system:81", "user:82",
               ""},
           Row{"a script", Settings{{}, script, true}, "http://other/", "system:81", ":0", "URL " + script},
           Row{"one that the network tells of", Settings{{}, {}, true}, script, "system:81", ":0", "URL " + script},
           Row{"none is told of", Settings{{}, {}, true}, {}, "system:81", "system:81", ""},
           Row{"a colon is the first", Settings{"http=a:82;https=b", {}, false}, {}, {}, "http=a:82", ""},
           Row{"a host too long", Settings{std::string(128, 'h'), {}, false}, {}, {}, "", ""},
       }) {
    httpSetProxy("former", 1, std::nullopt);
    platform_.settings = row.settings;
    platform_.detected = row.detected;
    platform_.fallback = row.fallback;
    platform_.opened.clear();
    EXPECT_EQ(httpDiscoverProxy(std::nullopt, kAladdin, platform_), !row.proxy.empty()) << row.name;
    const ProxyState now = state();
    EXPECT_EQ(now.proxyActive, !row.proxy.empty()) << row.name;
    EXPECT_EQ(now.dynamicProxy, !row.opened.empty()) << row.name;
    if (row.proxy.empty()) continue;
    EXPECT_EQ(now.proxyHost + ":" + std::to_string(now.proxyPort), row.proxy) << row.name;
    EXPECT_EQ(now.proxyAuthLine, kAladdinLine) << row.name;
    EXPECT_EQ(platform_.opened, row.opened) << row.name;
  }
}

TEST_F(ProxyDiscovery, PlacesOfScripts) {
  struct Row {
    std::string location, opened;
  };
  const std::string longHost(128, 'h');
  for (const Row& row :
       {Row{"http://wpad/wpad.dat", "URL http://wpad/wpad.dat"}, Row{"HTTPS://wpad", "URL HTTPS://wpad"},
        Row{"http://" + longHost + ":80/", "URL http://" + longHost + ":80/"}, Row{"http://" + longHost + "h/", ""},
        Row{"http:///wpad.dat", ""}, Row{"https://", ""}, Row{"/etc/proxy.pac", "file /etc/proxy.pac"},
        Row{"file:///etc/proxy.pac", "file /etc/proxy.pac"}, Row{"ftp://wpad/", "file ftp://wpad/"}}) {
    platform_.opened.clear();
    EXPECT_EQ(httpDiscoverProxy(row.location, std::nullopt, platform_), !row.opened.empty()) << row.location;
    EXPECT_EQ(platform_.opened, row.opened);
  }
  platform_.answer = std::nullopt;
  EXPECT_FALSE(httpDiscoverProxy("/etc/proxy.pac", kAladdin, platform_)) << "the probe fails";
  EXPECT_FALSE(state().proxyActive || state().dynamicProxy);
}

// Scripts from a URL are read as a platform's resolver gives their answers, those from a file as they are written.
TEST_F(ProxyDiscovery, AnswersOfScripts) {
  struct Row {
    std::optional<std::string> answer;
    std::string fromURL, fromFile;
  };
  for (const Row& row : {
           Row{"PROXY a:1; PROXY b:2; DIRECT", "a:1", "a:1"},
           Row{"PROXY a", "a:80", "a:80"},
           Row{"PROXY  a:1", "a:1", "a:1"},
           Row{" PROXY a:1", "a:1", "a:1"},
           Row{"DIRECT", "", ""},
           Row{"DIRECT; PROXY a:1", "", ""},
           Row{"SOCKS s:9; PROXY a:1", "a:1", ""},
           Row{"SOCKS s:9; DIRECT; PROXY a:1", "a:1", ""},
           Row{"proxy a:1", "a:1", ""},
           Row{"PROXY a; PROXY b:2", "a;b:2", "a:80"},
           Row{"PROXY a:x", "a:0", "a:0"},
           Row{"PROXY a:99999999999", "a:65536", "a:65536"},
           Row{"PROXY " + std::string(128, 'h'), "", ""},
           Row{"", "", ""},
           Row{std::nullopt, "", ""},
       })
    for (const bool fromURL : {true, false}) {
      platform_.answer = "DIRECT";
      ASSERT_TRUE(httpDiscoverProxy(fromURL ? "http://wpad/" : "/wpad", std::nullopt, platform_));
      platform_.answer = row.answer;
      ProxyState own = state();
      resolveProxy("http://ca.example.it/", "ca.example.it", own);
      const std::string expected = fromURL ? row.fromURL : row.fromFile;
      for (const ProxyState& seen : {own, state()}) {
        EXPECT_EQ(seen.proxyActive, !expected.empty()) << row.answer.value_or("fails");
        EXPECT_TRUE(seen.dynamicProxy) << "asked again for the next URL";
        if (expected.empty()) continue;
        EXPECT_EQ(seen.proxyHost + ":" + std::to_string(seen.proxyPort), expected);
      }
    }
}

TEST_F(ProxyDiscovery, AnAnswerForSettingsOfThePastIsNotKept) {
  platform_.answer = "PROXY a:1";
  ASSERT_TRUE(httpDiscoverProxy("/wpad", std::nullopt, platform_));
  ProxyState own = state();
  httpSetProxy("fixed", 8080, std::nullopt);
  resolveProxy("http://ca.example.it/", "ca.example.it", own);
  EXPECT_EQ(own.proxyHost, "a");
  EXPECT_EQ(state().proxyHost, "fixed");
}

// A proxy of the settings is the socket client's alone; of a script's answer libcurl takes the host, and port 80.
TEST_F(ProxyDiscovery, WhatEachClientMakesOfIt) {
  ScriptedServer proxy({{"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n" + kObject}});
  ScriptedServer origin({{"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n" + kObject}});
  const std::string here = "127.0.0.1:" + std::to_string(proxy.port());
  Buffer body;

  platform_.fallback = here;
  ASSERT_TRUE(httpDiscoverProxy(std::nullopt, std::nullopt, platform_));
  EXPECT_TRUE(httpGetObject(origin.url("/socket"), body));
  EXPECT_TRUE(httpsGetObject(origin.url("/curl"), body));
  EXPECT_THAT(proxy.requests(), ElementsAre(StartsWith("GET " + origin.url("/socket") + " ")));
  EXPECT_THAT(origin.requests(), ElementsAre(StartsWith("GET /curl ")));

  platform_.answer = "PROXY " + here;
  ASSERT_TRUE(httpDiscoverProxy("/wpad", std::nullopt, platform_));
  httpAddNoProxy("127.0.0.1");
  EXPECT_TRUE(httpGetObject(origin.url("/socket"), body)) << "a script is asked about every host";
  EXPECT_THAT(proxy.requests(), testing::SizeIs(2));
  EXPECT_FALSE(httpsGetObject(origin.url("/curl"), body)) << "nobody listens on port 80";
  const CurlSettings curl = NetState::instance().snapshot().curl;
  EXPECT_TRUE(curl.proxyActive);
  EXPECT_EQ(curl.proxyHost, "127.0.0.1");
  EXPECT_EQ(curl.proxyPort, 80);
  std::string time;
  EXPECT_TRUE(httpsGetObjectAndTime(origin.url("/curl"), body, time, true)) << "a direct request asks no script";

  platform_.answer = "DIRECT";
  EXPECT_TRUE(httpGetObject(origin.url("/socket"), body));
  EXPECT_TRUE(httpsGetObject(origin.url("/curl"), body));
  EXPECT_THAT(proxy.requests(), testing::SizeIs(2));
  EXPECT_FALSE(NetState::instance().snapshot().curl.proxyActive);
}

// --- scripts that run

class PAC : public FreshNetState {
 protected:
  void SetUp() override {
    if (compilePAC("function FindProxyForURL(url, host) { return 'DIRECT'; }") == nullptr)
      GTEST_SKIP() << "the library was built without libpacparser";
  }

  // What a script with this body says of a URL, "fails", or "refused" when it does not compile.
  static std::string answerOf(const std::string& body, const std::string& url = "http://ca.example.it/x",
                              const std::string& host = "ca.example.it") {
    const auto script = compilePAC("function FindProxyForURL(url, host) {" + body + "}");
    return script != nullptr ? script->find(url, host).value_or("fails") : "refused";
  }
};

TEST_F(PAC, Answers) {
  EXPECT_EQ(answerOf("return 'PROXY a:1; DIRECT';"), "PROXY a:1; DIRECT");
  EXPECT_EQ(answerOf("if (dnsDomainIs(host, '.example.it')) return 'PROXY a:1';"), "PROXY a:1");
  EXPECT_EQ(answerOf("if (isInNet(host, '192.0.2.0', '255.255.255.0')) return 'PROXY a:1';", "http://192.0.2.7/",
                     "192.0.2.7"),
            "PROXY a:1");
  EXPECT_EQ(answerOf("throw 1;"), "fails");
  EXPECT_EQ(answerOf("return FindProxyForURL(url, host);"), "fails") << "without end";
  EXPECT_EQ(answerOf("return '"), "refused");
  EXPECT_EQ(compilePAC("function other() {}")->find("http://a/", "a"), std::nullopt);
}

// URL and host come from certificates, and the interpreter pastes them into the text that it runs.
TEST_F(PAC, NothingOfAURLIsRun) {
  const std::string echo = "return url + ' ' + host;";
  EXPECT_EQ(answerOf(echo, "http://a/'+evil()+'", "a"), "http://a/%27+evil()+%27 a");
  EXPECT_EQ(answerOf(echo, "http://a/\\", "a"), "http://a/%5C a");
  EXPECT_EQ(answerOf(echo, "http://a/\n\"\x80", "a"), "http://a/%0A%22%80 a");
  for (const char* host : {"a'+evil()+'", "a\\", "+evil()+", "a\nb", "a b"})
    EXPECT_EQ(answerOf(echo, "http://a/", host), "fails") << host;
  EXPECT_EQ(answerOf(echo, "http://a_b-c.it/", "[::1]"), "http://a_b-c.it/ [::1]");
}

TEST_F(PAC, ScriptsSideBySide) {
  const auto first = compilePAC("var n = 0; function FindProxyForURL(url, host) { return 'first'; }");
  auto second = compilePAC("function FindProxyForURL(url, host) { return typeof n; }");
  EXPECT_EQ(first->find("http://a/", "a"), "first");
  EXPECT_EQ(second->find("http://a/", "a"), "undefined");
  EXPECT_EQ(first->find("http://a/", "a"), "first");
  second.reset();
  EXPECT_EQ(first->find("http://a/", "a"), "first");
}

// Through the exported function, as a client has it: by file and by URL.
TEST_F(PAC, AFileAndAURLDecideForTheClient) {
  if (!test::NginxServer::installed()) GTEST_SKIP() << test::NginxServer::kNotInstalled;
  ScriptedServer proxy({{"HTTP/1.1 200 OK\r\n\r\n" + kObject}});
  const test::NginxServer server;
  server.put("/direct.crl", kObject);
  const std::string script =
      "function FindProxyForURL(url, host) {"
      "  return shExpMatch(url, '*/direct.crl') ? 'DIRECT'"
      "    : 'PROXY 127.0.0.1:" +
      std::to_string(proxy.port()) + "; DIRECT'; }";
  server.put("/proxy.pac", script);
  const test::TempFolder folder;
  const std::string path = folder / "proxy.pac";
  std::ofstream(path) << script;

  Buffer body;
  std::size_t proxied = 0;
  for (std::string place : {path, "file://" + path, server.url("/proxy.pac")}) {
    cache_setHTTPProxy(place.data(), nullptr, nullptr);
    EXPECT_TRUE(state().dynamicProxy) << place;
    EXPECT_TRUE(httpGetObject("http://ca.example.it/proxied.crl", body)) << place;
    EXPECT_EQ(proxy.requests().size(), ++proxied) << place;
    EXPECT_TRUE(httpGetObject(server.url("/direct.crl"), body)) << place;
    EXPECT_EQ(proxy.requests().size(), proxied) << place;
  }
  EXPECT_THAT(proxy.requests().back(), StartsWith("GET http://ca.example.it/proxied.crl "));
  std::string user = kAladdin.user, password = kAladdin.password, withUser = path;
  cache_setHTTPProxy(withUser.data(), user.data(), password.data());
  EXPECT_EQ(state().proxyAuthLine, kAladdinLine) << "credentials go to both clients";
  EXPECT_EQ(NetState::instance().snapshot().curl.proxyCredentials->password, password);
  cache_setHTTPProxy(nullptr, user.data(), nullptr);
  EXPECT_FALSE(NetState::instance().snapshot().curl.proxyCredentials);

  server.put("/long.pac", script + std::string(1U << 20U, ' '));
  server.put("/broken.pac", "function FindProxyForURL(");
  std::ofstream(folder / "broken.pac") << "function FindProxyForURL(";
  for (std::string place : {server.url("/long.pac"), server.url("/broken.pac"), server.url("/absent.pac"),
                            std::string(folder / "broken.pac"), std::string(folder / "absent.pac"), std::string()}) {
    cache_setHTTPProxy(place.data(), nullptr, nullptr);
    EXPECT_FALSE(state().proxyActive || state().dynamicProxy) << place;
  }
}

}  // namespace
}  // namespace keystrand
