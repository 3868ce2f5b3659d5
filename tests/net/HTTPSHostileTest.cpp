// What a client gets from servers that no one would run: answers byte by byte.
#include <gmock/gmock.h>

#include <thread>
#include <vector>

#include "net/Bytes.h"
#include "net/FreshNetState.h"
#include "net/HTTPS.h"
#include "support/ScriptedServer.h"

namespace keystrand {
namespace {

using test::ScriptedServer;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Then = ScriptedServer::Then;

class HTTPSHostile : public FreshNetState {
 protected:
  Buffer buffer_;
  std::string time_;
};

TEST_F(HTTPSHostile, BrokenAnswersFail) {
  const std::string head = "HTTP/1.1 200 OK\r\n";
  struct Row {
    const char* name;
    ScriptedServer::Answer answer;
  };
  const Row rows[] = {
      {"body shorter than announced", {head + "Content-Length: 9\r\n\r\nshort"}},
      {"announced beyond all memory", {head + "Content-Length: 9223372036854775807\r\n\r\nshort"}},
      {"chunk without end", {head + "Transfer-Encoding: chunked\r\n\r\nFFFFFFF\r\nshort"}},
      {"reset in the body", {head + "Content-Length: 9\r\n\r\nshort", Then::reset}},
      {"nothing at all", {""}},
      {"reset at once", {"", Then::reset}},
      {"no HTTP", {"220 smtp.example.it ESMTP\r\n"}},
      {"silence", {"", Then::silence}},
      {"silence in the headers", {head, Then::silence}},
      {"silence in the body", {head + "Content-Length: 9\r\n\r\nshort", Then::silence}},
      {"drip in a header", {head + "X: a", Then::drip}},
      {"drip in the body", {head + "\r\na", Then::drip}},
  };
  std::vector<std::thread> clients;  // side by side, since most rows end with the timeout
  for (const Row& row : rows)
    clients.emplace_back([&row] {
      ScriptedServer server(std::vector{row.answer});
      Buffer buffer;
      std::string time;
      setCurlTimeout(1);
      EXPECT_FALSE(httpsGetObjectAndTime(server.url(), buffer, time)) << row.name;
      setCurlTimeout(1);
      EXPECT_EQ(httpsPost(server.url(), bytesOf("x")), kTransferFailed) << row.name;
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(httpsPost("http://127.0.0.1:" + std::to_string(test::freePort()) + "/a/long/path", {}), kTransferFailed);
}

// A long value goes on in the next row, where the reader follows it.
TEST_F(HTTPSHostile, TypeOfAListByHeaderTable) {
  struct Row {
    const char* name;
    std::string header;
    bool accepted;
  };
  for (const Row& row :
       {Row{"none", "", true}, Row{"refused", "Content-Type: text/plain\r\n", false},
        Row{"short value, name keeps its T", "Content-Type: a/b\r\n", true},
        Row{"short value, lower-case name", "content-type: a/b\r\n", false},
        Row{"other capitals are not xml", "Content-Type: application/XML\r\n", false},
        Row{"long", "Content-Type: application/vnd.etsi.tsl+xml; charset=utf-8; x=y\r\n", true},
        Row{"named late", "Content-Type: application/octet-stream; name=list-of-trust.xml\r\n", true}}) {
    ScriptedServer server({{ScriptedServer::ok("<x/>", row.header)}});
    EXPECT_EQ(httpsGetXML(server.url(), buffer_), row.accepted) << row.name;
    EXPECT_EQ(buffer_.size(), row.accepted ? 5U : 0U) << row.name;
  }
  ScriptedServer server({{ScriptedServer::ok(std::string(34'000'000, ' '))}});
  EXPECT_FALSE(httpsGetXML(server.url(), buffer_)) << "larger than any list";
}

TEST_F(HTTPSHostile, PostSendsWhatIsAskedFor) {
  ScriptedServer server({{ScriptedServer::ok("answer")}, {"HTTP/1.1 503 Busy\r\nContent-Length: 5\r\n\r\nlater"}});
  EXPECT_EQ(httpsPost(server.url("/ocsp"), "application/ocsp-request", bytesOf("a question"), &buffer_), 200);
  EXPECT_EQ(textOf(buffer_), "answer");
  testing::internal::CaptureStdout();
  EXPECT_EQ(httpsPost(server.url("/ocsp"), bytesOf("again")), 503);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a body nobody wants is dropped";
  EXPECT_THAT(server.requests()[0],
              AllOf(StartsWith("POST /ocsp HTTP/1.1\r\n"), HasSubstr("\r\nAccept:*/*\r\n"),
                    HasSubstr("\r\nContent-Type:application/ocsp-request\r\n"), EndsWith("\r\n\r\na question")));
}

TEST_F(HTTPSHostile, UploadIsAForm) {
  ScriptedServer server({{ScriptedServer::ok("")}});
  EXPECT_EQ(httpsUpload(server.url(), "file", bytesOf("CRL\0bytes"), "where", "/var/lib/ca.crl"), 200);
  EXPECT_EQ(httpsUpload(server.url(), "file", bytesOf("CRL"), "where", std::nullopt), 200);
  const auto requests = server.requests();
  EXPECT_THAT(requests[0],
              AllOf(HasSubstr("Content-Disposition: form-data; name=\"file\"; filename=\"ca.crl\"\r\n"
                              "Content-Type: application/pkix-crl\r\n\r\nCRL"),
                    HasSubstr("Content-Disposition: form-data; name=\"where\"\r\n\r\n/var/lib/ca.crl\r\n")));
  EXPECT_THAT(requests[1], AllOf(HasSubstr("filename=\"crl.crl\""), Not(HasSubstr("where"))));
}

// Nothing here handles or ignores SIGPIPE: a signal would end the process.
TEST_F(HTTPSHostile, AResetWhileSendingRaisesNoSignal) {
  ScriptedServer server({{"HTTP/1.1 100 Continue\r\n\r\n", Then::reset}});
  const std::string data(8'000'000, 'x');
  EXPECT_EQ(httpsPut(server.url(), {}, bytesOf(data)), kTransferFailed);
  EXPECT_EQ(httpsPost(server.url(), bytesOf(data)), kTransferFailed);
}

TEST_F(HTTPSHostile, AuthorizationGoesAlongToEveryHost) {
  ScriptedServer target({{ScriptedServer::ok("0")}});
  ScriptedServer first({{"HTTP/1.1 302 Found\r\nLocation: " + target.url() + "\r\nContent-Length: 0\r\n\r\n"}});
  EXPECT_TRUE(httpsGetObject(first.url(), buffer_));
  EXPECT_THAT(target.requests()[0], Not(HasSubstr("Authorization:")));
  setCurlAuthorization(Credentials{"Aladdin", "open sesame"});
  EXPECT_TRUE(httpsGetObject(first.url(), buffer_));
  EXPECT_THAT(target.requests()[1], HasSubstr("\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"));
  EXPECT_TRUE(httpsGetObjectAndTime(first.url(), buffer_, time_, true));
  EXPECT_THAT(target.requests()[2], Not(HasSubstr("Authorization:"))) << "a direct request";
}

}  // namespace
}  // namespace keystrand
