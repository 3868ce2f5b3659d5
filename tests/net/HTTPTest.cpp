// The socket client's GET: what goes out on the wire, and what is made of any answer.
#include <gmock/gmock.h>

#include "net/Bytes.h"
#include "net/FreshNetState.h"
#include "net/HTTP.h"
#include "support/NginxServer.h"
#include "support/ScriptedServer.h"

namespace keystrand {
namespace {

using test::ScriptedServer;
using ::testing::ElementsAre;
using ::testing::SizeIs;
using ::testing::StartsWith;
using Then = ScriptedServer::Then;

const std::string kOK = "HTTP/1.1 200 OK\r\n";

class HTTP : public FreshNetState {
 protected:
  HTTP() { httpSetTimeout(20); }

  // The object that an answer gives, "failed" for none.
  std::string objectOf(const ScriptedServer::Answer& answer, const std::string& path = "/") {
    const ScriptedServer server = serverOf(answer);
    Buffer body(1000);
    return httpGetObject(server.url(path), body) ? textOf(body) : "failed";
  }
  // The same of a document that the engine reads.
  std::string documentOf(const ScriptedServer::Answer& answer) {
    const ScriptedServer server = serverOf(answer);
    Buffer body;
    return httpGetRaw(server.url(), body) ? textOf(body) : "failed";
  }

 private:
  // Nothing waits for long where a peer never comes to an end.
  static ScriptedServer serverOf(const ScriptedServer::Answer& answer) {
    httpSetTimeout(answer.then == Then::close ? 20 : 1);
    return ScriptedServer(std::vector{answer});
  }
};

std::string requestTo(const std::string& line, const std::string& host = kLoopback,
                      const std::string& credentials = "") {
  return line + "\r\nUser-Agent: Mozilla/4.0 (compatible)\r\nAccept: */*\r\nHost: " + host +
         "\r\nConnection: Keep-Alive\r\nCache-control: no-cache\r\n" + credentials + "\r\n";
}

TEST_F(HTTP, RequestOnTheWire) {
  ScriptedServer server({{kOK + "\r\n" + kObject}});
  Buffer body;
  EXPECT_TRUE(httpGetObject(server.url("/ca/My%20CA+1.crl?a=%20b"), body));
  httpSetVersion(2);
  httpSetAuthorization(Credentials{"Aladdin", "open sesame"});
  EXPECT_TRUE(httpGetObject(server.url("/"), body));
  EXPECT_THAT(server.requests(), ElementsAre(requestTo("GET /ca/My CA 1.crl?a=%20b HTTP/1.0"),
                                             requestTo("GET / HTTP/1.1", kLoopback,
                                                       "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n")));
}

TEST_F(HTTP, AProxyIsGivenTheWholeURLOfTheOrigin) {
  ScriptedServer proxy({{kOK + "\r\n" + kObject}});
  Buffer body;
  httpSetProxy(kLoopback, proxy.port(), Credentials{"Aladdin", "open sesame"});
  EXPECT_TRUE(httpGetObject("http://ca.example.it/My%20CA.crl?x", body));
  EXPECT_TRUE(httpGetObject("http://ca.example.it", body));
  const std::string credentials = "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n";
  EXPECT_THAT(proxy.requests(),
              ElementsAre(requestTo("GET http://ca.example.it/My%20CA.crl?x HTTP/1.0", "ca.example.it", credentials),
                          requestTo("GET http://ca.example.it HTTP/1.0", "ca.example.it", credentials)));
}

// Once a hop has gone past the proxy, the proxy itself is spoken to as an origin, without credentials.
TEST_F(HTTP, AfterADirectHopTheProxyGetsTheBarePath) {
  ScriptedServer proxy({{kOK + "\r\n" + kObject}});
  ScriptedServer direct({{"HTTP/1.1 302 Found\r\nLocation: http://ca.example.it\r\n\r\n"}});
  httpSetProxy(kLoopback, proxy.port(), Credentials{"Aladdin", "open sesame"});
  httpAddNoProxy(kLoopback);
  Buffer body;
  EXPECT_TRUE(httpGetObject(direct.url("/direct"), body));
  EXPECT_THAT(direct.requests(), ElementsAre(requestTo("GET /direct HTTP/1.0")));
  EXPECT_THAT(proxy.requests(), ElementsAre(requestTo("GET  HTTP/1.0", "ca.example.it"))) << "two blanks: no path";
}

TEST_F(HTTP, ObjectsBehindAHeaderOfThirtyRowsEndWhereTheirOwnSays) {
  struct Row {
    const char* name;
    ScriptedServer::Answer answer;
    std::string object;
  };
  const std::string text = "MBIEEDAxMjM0NTY3\r\nODlhYmNkZWY=\r\n";  // kObject
  const std::string small("\x30\x03\x02\x01\x05", 5);
  const std::string crl = "\r\n" + kObject;
  std::string thirty;
  for (int i = 0; i < 29; ++i) thirty += "x-" + std::to_string(i) + ": y\r\n";
  for (const Row& row : {
           // rows of the header
           Row{"a line that just fills its row is no empty one",
               {kOK + std::string(80, 'x') + "\r\nX: y\r\n" + crl},
               kObject},
           Row{"two rows full", {kOK + std::string(160, 'x') + "\r\nX: y\r\n" + crl}, kObject},
           Row{"the status of any row", {"HTTP/1.1 404 No\r\nVia: http/1.1 x\r\n" + crl}, kObject},
           Row{"a single word is no status", {"HTTP/1.1 404 No\r\nhttp/1.1\r\n" + crl}, "failed"},
           Row{"the status behind blanks", {"HTTP/1.1    404\r\n" + crl}, "failed"},
           Row{"lines that end with LF alone", {"HTTP/1.1 200 OK\nX: y\n\n" + kObject}, kObject},
           Row{"the body begins behind the thirtieth row", {kOK + thirty + kObject}, kObject},
           Row{"a NUL ends a row", {"HTTP/1.1" + std::string(1, '\0') + " 404 No\r\n" + crl}, kObject},
           // the body
           Row{"no type", {kOK + crl}, kObject},
           Row{"content length too small", {kOK + "Content-Length: 3\r\n\r\n" + kObject}, kObject},
           Row{"the peer says more and stays", {kOK + "\r\n" + kObject + "more", Then::silence}, kObject},
           Row{"any status but four", {"HTTP/1.1 500 Oops\r\n\r\n" + kObject}, kObject},
           Row{"not found", {"HTTP/1.1 404 No\r\n\r\n" + kObject}, "failed"},
           Row{"forbidden", {"HTTP/1.1 403 No\r\n\r\n" + kObject}, "failed"},
           Row{"unauthorized", {"HTTP/1.1 401 No\r\n\r\n" + kObject}, "failed"},
           Row{"proxy unauthorized", {"HTTP/1.1 407 No\r\n\r\n" + kObject}, "failed"},
           Row{"Base64 with line ends", {kOK + "\r\n" + text}, kObject},
           Row{"Base64, the peer stays", {kOK + "\r\n" + text, Then::silence}, kObject},
           Row{"fewer bytes than any header", {kOK + "\r\n" + small}, small},
           Row{"cut off", {kOK + "\r\n" + kObject.substr(0, 19)}, "failed"},
           Row{"cut off in the header", {kOK + "\r\n" + kObject.substr(0, 3)}, "failed"},
           Row{"announced beyond all memory", {kOK + "\r\n\x30\x84\xff\xff\xff\xff" + kObject}, "failed"},
           Row{"neither", {kOK + "\r\n!"}, "failed"},
           Row{"no body", {kOK + "\r\n"}, "failed"},
           Row{"no header", {"\r\n"}, "failed"},
           Row{"nothing", {""}, "failed"},
           Row{"reset", {"", Then::reset}, "failed"},
           Row{"silence", {"", Then::silence}, "failed"},
       })
    EXPECT_EQ(objectOf(row.answer), row.object) << row.name;
}

// A buffer of its first 16 bytes holds no more of a text; an object finds its room.
TEST_F(HTTP, TextIsReadAsFarAsTheBufferHasRoom) {
  ScriptedServer server({{kOK + "\r\nMBIEEDAxMjM0NTY3ODlhYmNkZWY="}});
  Buffer body;
  EXPECT_TRUE(httpGetObject(server.url(), body));
  EXPECT_EQ(textOf(body), kObject.substr(0, 12));
}

TEST_F(HTTP, CRLFromARealServer) {
  if (!test::NginxServer::installed()) GTEST_SKIP() << test::NginxServer::kNotInstalled;
  std::string crl("\x30\x83\x03\x0d\x40", 5);
  crl += std::string(200'000, 'x');
  const test::NginxServer server("location /old { return 302 /ca.crl; }");
  server.put("/ca.crl", crl, 784111777);  // the date of RFC 9110 section 5.6.7
  for (const int version : {1, 2}) {
    httpSetVersion(static_cast<unsigned char>(version));
    Buffer body;
    std::string time;
    EXPECT_TRUE(httpGetObjectAndTime(server.url("/ca.crl"), body, time));
    EXPECT_EQ(textOf(body), crl);
    EXPECT_EQ(time, "sun, 06 nov 1994 08:49:37 gmt");
    EXPECT_EQ(httpGetTime(server.url("/ca.crl"), body), "sun, 06 nov 1994 08:49:37 gmt");
    EXPECT_EQ(httpGetTime(server.url("/absent.crl"), body), std::nullopt);
    EXPECT_FALSE(httpGetObject(server.url("/old"), body))
        << "nginx tells type and length of its page before a location";
  }
}

TEST_F(HTTP, TimesAreTheFirstThatARowHolds) {
  const std::string none(kNoModificationTime);
  struct Row {
    const char* name;
    std::string header, time;
  };
  for (const Row& row :
       {Row{"none", "", none}, Row{"blanks go, capitals too", "LAST-Modified:   A b \r\n", "a b "},
        Row{"the first", "X-Last-Modified: x\r\nLast-Modified: y\r\n", "x"},
        Row{"up to the end of the row", "Last-Modified: " + std::string(70, 'x') + "\r\n", std::string(65, 'x')}}) {
    ScriptedServer server({{kOK + row.header + "\r\n" + kObject}});
    Buffer body;
    std::string time = "unset";
    EXPECT_TRUE(httpGetObjectAndTime(server.url(), body, time)) << row.name;
    EXPECT_EQ(time, row.time) << row.name;
    EXPECT_EQ(httpGetTime(server.url(), body), row.time) << row.name;
  }
  ScriptedServer broken({{kOK + "Last-Modified: x\r\n\r\n!"}});
  Buffer body;
  std::string time = "unset";
  EXPECT_FALSE(httpGetObjectAndTime(broken.url(), body, time));
  EXPECT_EQ(time, "unset");
}

TEST_F(HTTP, DocumentsOfTypeXML) {
  const std::string xml = kOK + "Content-Type: text/xml\r\n";
  const std::string zero(1, '\0');
  const std::string chunked = "Transfer-Encoding: chunked\r\n\r\n";
  struct Row {
    const char* name;
    ScriptedServer::Answer answer;
    std::string document;
  };
  for (const Row& row : {
           Row{"by length", {xml + "Content-Length: 4\r\n\r\n<x/>more"}, "<x/>" + zero},
           Row{"length first", {kOK + "Content-Length: 4\r\nContent-Type: a/xml\r\n\r\n<x/>"}, "<x/>" + zero},
           Row{"no blank: the value lacks its first digit", {xml + "Content-Length:14\r\n\r\n<x/>"}, "<x/>" + zero},
           Row{"shorter than announced", {xml + "Content-Length: 9\r\n\r\n<x/>"}, "failed"},
           Row{"a negative length is none", {xml + "Content-Length: -4\r\n\r\n<x/>"}, "failed"},
           Row{"announced beyond all memory", {xml + "Content-Length: 99999999999999999999\r\n\r\n<x/>"}, "failed"},
           Row{"neither length nor chunks", {xml + "\r\n<x/>"}, "failed"},
           Row{"chunks", {xml + chunked + "4\r\n<x/>\r\n0A\r\n<!-- 10-->\r\n0\r\n\r\n"}, "<x/><!-- 10-->" + zero},
           Row{"an empty chunk in between", {xml + chunked + "2\r\n<x\r\n0\r\n\r\n2\r\n/>\r\n"}, "<x/>" + zero},
           Row{"the end is where nothing is there", {xml + chunked + "4\r\n<x/>\r\n", Then::silence}, "<x/>" + zero},
           Row{"six digits", {xml + chunked + "000004\r\n<x/>\r\n"}, "<x/>" + zero},
           Row{"seven with a carriage return", {xml + chunked + "0000004\r\n<x/>\r\n"}, "failed"},
           Row{"an extension", {xml + chunked + "4;a=b;c\r\n<x/>\r\n"}, "failed"},
           Row{"no number", {xml + chunked + "zz\r\n<x/>\r\n"}, "failed"},
           Row{"a negative number", {xml + chunked + "-4\r\n<x/>\r\n"}, "failed"},
           Row{"a chunk that breaks off", {xml + chunked + "FFFFFF\r\n<x/>"}, "failed"},
           Row{"drop by drop", {xml + "Content-Length: 1000000\r\n\r\n<", Then::drip}, "failed"},
           Row{"a length wins over chunks", {xml + "Content-Length: 4\r\n" + chunked + "<x/>"}, "<x/>" + zero},
           Row{"another type is left alone", {kOK + "Content-Type: a/b\r\nContent-Length: 4\r\n\r\n<x/>"}, ""},
       })
    EXPECT_EQ(documentOf(row.answer), row.document) << row.name;
}

TEST_F(HTTP, WaysOn) {
  ScriptedServer target([](const std::string& request) {
    return ScriptedServer::Answer{kOK + "\r\n" + (request.starts_with("GET /Lost") ? "" : kObject)};
  });
  const std::string there = "http://127.0.0.1:" + std::to_string(target.port()) + "/Down/ca.crl";
  const std::string page = kOK + "Content-Type: text/html\r\n";
  const auto linked = [&](const std::string& link) { return page + "\r\n<html><a " + link + ">x</a></html>"; };
  struct Row {
    const char* name;
    std::string answer;
    std::string line;  // of the next request, "" where none comes
  };
  for (const Row& row : {
           Row{"location, lower-case", "HTTP/1.1 302 Found\r\nLocation: " + there + "\r\n\r\n", "GET /down/ca.crl "},
           Row{"location with status 200", kOK + "Location: " + there + "\r\n\r\n", "GET /down/ca.crl "},
           Row{"location without blank", kOK + "Location:" + there + "\r\n\r\n", "GET /down/ca.crl "},
           Row{"content location", kOK + "Content-Location: " + there + "\r\n\r\n", "GET /down/ca.crl "},
           Row{"the last scheme", kOK + "Location: http://a/http://b/" + there + "\r\n\r\n", "GET /down/ca.crl "},
           Row{"relative location", kOK + "Location: /x\r\n\r\n", ""},
           Row{"empty location", kOK + "Location:\r\n\r\n", ""},
           Row{"location behind type and length of a page",
               page + "Content-Length: 1\r\nLocation: " + there + "\r\n\r\nx", ""},
           Row{"location before them", page + "Location: " + there + "\r\nContent-Length: 1\r\n\r\nx",
               "GET /down/ca.crl "},
           Row{"link", linked("href=\"" + there + "\""), "GET /Down/ca.crl "},
           Row{"link in single quotes", linked("href = 1 href='" + there + "'"), "GET /Down/ca.crl "},
           Row{"link without scheme", linked("href=\"//" + there.substr(7) + "\""), "GET /Down/ca.crl "},
           Row{"link within the length",
               page + "Content-Length: " + std::to_string(there.size() + 7) + "\r\n\r\nhref='" + there + "'more",
               "GET /Down/ca.crl "},
           Row{"link beyond the length", page + "Content-Length: 6\r\n\r\nhref='" + there + "'", ""},
           Row{"absolute link loses the host", linked("href=\"/Down/ca.crl\""), ""},
           Row{"mailbox", linked("href=\"mailto:ca@example.it\""), ""},
           Row{"no quotes", linked("href=" + there), ""},
           Row{"one quote", page + "\r\nhref='" + there, ""},
           Row{"no link", page + "\r\n<html></html>", ""},
           Row{"behind a NUL", page + "\r\n" + std::string(1, '\0') + "href='" + there + "'", ""},
           Row{"link with a line feed", linked("href=\"" + there + "\nX: y\""), ""},
           Row{"link with a coded line feed", linked("href=\"" + there + "%0AX: y\""), ""},
           Row{"no type: no page", kOK + "\r\nhref='" + there + "'", ""},
           Row{"type without blank: no page", kOK + "Content-Type:text/html\r\n\r\nhref='" + there + "'", ""},
       }) {
    const std::size_t before = target.requests().size();
    EXPECT_EQ(objectOf({row.answer}) == kObject, !row.line.empty()) << row.name;
    const auto requests = target.requests();
    ASSERT_EQ(requests.size(), before + (row.line.empty() ? 0 : 1)) << row.name;
    if (!row.line.empty()) {
      EXPECT_THAT(requests.back(), StartsWith(row.line)) << row.name;
    }
  }
}

// The link is appended to the URL with its file name, so that a page that leads to itself ends with a URL too long.
TEST_F(HTTP, ARelativeLinkIsAppended) {
  ScriptedServer server({{kOK + "Content-Type: text/html\r\n\r\n<a href='" + std::string(100, 'x') + "'>"}});
  Buffer body;
  EXPECT_FALSE(httpGetObject(server.url("/list.html"), body));
  const auto requests = server.requests();
  ASSERT_THAT(requests, SizeIs(5));
  EXPECT_THAT(requests[2], StartsWith("GET /list.html/" + std::string(100, 'x') + "/" + std::string(100, 'x') + " "));
}

TEST_F(HTTP, CirclesEnd) {
  std::string self;
  ScriptedServer server([&self](const std::string&) {
    return ScriptedServer::Answer{"HTTP/1.1 301 Moved\r\nLocation: " + self + "\r\n\r\n"};
  });
  self = server.url();
  Buffer body;
  EXPECT_FALSE(httpGetObject(self, body));
  EXPECT_THAT(server.requests(), SizeIs(256));
}

TEST_F(HTTP, RefusedURLs) {
  Buffer body;
  for (const std::string& url :
       {std::string("gopher://ca.example.it/"), "http://127.0.0.1/" + std::string(500, 'x'),
        std::string("http://127.0.0.1/\r\nX: y"), std::string("http://127.0.0.1/%0AX: y"),
        std::string("http://127.0.0.1/%00"), std::string("file:///etc/passwd"), std::string("http:///x")}) {
    EXPECT_FALSE(httpGetObject(url, body)) << url;
    EXPECT_EQ(httpGetTime(url, body), std::nullopt) << url;
  }
}

}  // namespace
}  // namespace keystrand
