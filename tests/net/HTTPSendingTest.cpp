// The socket client's PUT, POST and upload: what goes out on the wire, and when.
#include <gmock/gmock.h>

#include "net/Bytes.h"
#include "net/FreshNetState.h"
#include "net/HTTP.h"
#include "support/ScriptedServer.h"

namespace keystrand {
namespace {

using test::ScriptedServer;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::SizeIs;
using ::testing::StartsWith;

class HTTPSending : public FreshNetState {
 protected:
  HTTPSending() { httpSetTimeout(20); }
};

// Head of a request, with the lines that stand between Accept and the end.
std::string headOf(const std::string& line, const std::string& lines, const std::string& host = kLoopback) {
  return line + "\r\nUser-Agent: Mozilla/4.0 (compatible)\r\nHost: " + host + "\r\nAccept: */*\r\n" + lines + "\r\n";
}

TEST_F(HTTPSending, RequestsOnTheWire) {
  ScriptedServer server({{"HTTP/1.0 201 Created\r\n\r\n"}});
  EXPECT_EQ(httpPut(server.url("/a%20b?c=%20"), "application/pkix-crl", bytesOf("data")), 201);
  httpSetAuthorization(Credentials{"Aladdin", "open sesame"});
  EXPECT_EQ(httpPost(server.url(), bytesOf("")), 201);
  EXPECT_THAT(server.requests(), ElementsAre(headOf("PUT /a b?c=%20 HTTP/1.0",
                                                    "Content-Type: application/pkix-crl\r\nContent-Length: 4\r\n") +
                                                 "data",
                                             headOf("POST / HTTP/1.0",
                                                    "Content-Length: 0\r\n"
                                                    "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n")));
}

// A proxy is given the caller's URL on every hop, even the one that a redirect leads to another host.
TEST_F(HTTPSending, ThroughAProxy) {
  ScriptedServer proxy(
      {{"HTTP/1.0 301 Moved\r\nLocation: http://other.example.it/x\r\n\r\n"}, {"HTTP/1.0 200 OK\r\n\r\n"}});
  httpSetProxy(kLoopback, proxy.port(), Credentials{"Aladdin", "open sesame"});
  EXPECT_EQ(httpPut("http://CA.example.it", bytesOf("data")), 200);
  const std::string lines = "Content-Length: 4\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n";
  EXPECT_THAT(proxy.requests(),
              ElementsAre(headOf("PUT http://CA.example.it HTTP/1.0", lines, "CA.example.it") + "data",
                          headOf("PUT http://CA.example.it HTTP/1.0", lines, "other.example.it") + "data"));
}

// A URL without a path asks for "/", which only a host without port can be: no slash, no port.
TEST_F(HTTPSending, NoPathIsTheRoot) {
  ScriptedServer proxy({{"HTTP/1.0 200 OK\r\n\r\n"}});
  ScriptedServer direct({{"HTTP/1.0 301 Moved\r\nLocation: http://ca.example.it\r\n\r\n"}});
  httpSetProxy(kLoopback, proxy.port(), std::nullopt);
  httpAddNoProxy(kLoopback);
  EXPECT_EQ(httpPost(direct.url(), bytesOf("x")), 200);
  EXPECT_THAT(proxy.requests(), ElementsAre(headOf("POST / HTTP/1.0", "Content-Length: 1\r\n", "ca.example.it") + "x"));
  EXPECT_EQ(httpUpload(direct.url(), "f", bytesOf("x"), "", std::nullopt), 200);
  EXPECT_THAT(proxy.requests().back(), StartsWith("POST  HTTP/1.0\r\n")) << "but not an upload";
}

TEST_F(HTTPSending, HTTP11WaitsForTheInterimAnswer) {
  httpSetVersion(2);
  const std::string head = headOf("PUT / HTTP/1.1", "Content-Length: 4\r\nExpect: 100-continue\r\n");
  struct Row {
    const char* name;
    std::vector<ScriptedServer::Step> steps;
    std::string sent;
    int result;
  };
  const std::size_t n = head.size();
  const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
  for (const Row& row : {
           Row{"told to go on", {{n, go}, {4, "HTTP/1.1 204 No\r\n\r\n"}}, head + "data", 204},
           Row{"then refused", {{n, go}, {4, "HTTP/1.1 507 Full\r\n\r\n"}}, head + "data", 507},
           Row{"the first row alone tells", {{n, go}, {4, "X: y\r\nHTTP/1.1 507 Full\r\n\r\n"}}, head + "data", 200},
           Row{"nothing then", {{n, go}, {4, ""}}, head + "data", kTransferFailed},
           Row{"answered at once: not sent", {{n, "HTTP/1.1 200 OK\r\n\r\n"}}, head, 200},
           Row{"refused at once", {{n, "HTTP/1.1 417 No\r\n\r\n"}}, head, 417},
           Row{"status of any row", {{n, "HTTP/1.1 417 No\r\nhttp/1 405\r\n\r\n"}}, head, 405},
           Row{"silence", {{n, ""}}, head, kTransferFailed},
       }) {
    ScriptedServer server(ScriptedServer::Dialogue{row.steps});
    EXPECT_EQ(httpPut(server.url(), bytesOf("data")), row.result) << row.name;
    EXPECT_TRUE(test::eventually([&] { return !server.requests().empty(); }));
    EXPECT_THAT(server.requests(), ElementsAre(row.sent)) << row.name;
  }
}

TEST_F(HTTPSending, ResultWords) {
  EXPECT_EQ(httpPut("gopher://127.0.0.1/", bytesOf("x")), kURLRefused);
  EXPECT_EQ(httpPut("http://127.0.0.1/%0AX: y", bytesOf("x")), kURLRefused);
  EXPECT_EQ(httpPut("http://127.0.0.1/" + std::string(500, 'x'), bytesOf("x")), kURLRefused);
  EXPECT_EQ(httpPut("http://127.0.0.1:" + std::to_string(test::freePort()) + "/", bytesOf("x")), kTransferFailed);
  EXPECT_EQ(httpPut("http://127.0.0.1:99999/", bytesOf("x")), kTransferFailed);
  struct Row {
    std::string answer;
    int result;
  };
  for (const Row& row :
       {Row{"\r\n", kTransferFailed}, Row{"HTTP/1.1 302 Found\r\nLocation: http://a/\r\n\r\n", 302},
        Row{"HTTP/1.1 301 Moved\r\n\r\n", 301}, Row{"HTTP/1.1 301 Moved\r\nLocation: nowhere\r\n\r\n", kURLRefused}}) {
    ScriptedServer server({{row.answer}});
    EXPECT_EQ(httpPut(server.url(), bytesOf("x")), row.result) << row.answer;
  }
  std::string self;
  ScriptedServer circle([&self](const std::string&) {
    return ScriptedServer::Answer{"HTTP/1.1 301 Moved\r\nLocation: " + self + "\r\n\r\n"};
  });
  self = circle.url();
  EXPECT_EQ(httpPut(self, bytesOf("x")), kTransferFailed);
  EXPECT_THAT(circle.requests(), SizeIs(256));
}

TEST_F(HTTPSending, RepliesBehindPages) {
  const std::string ok = "HTTP/1.0 200 OK\r\n";
  const std::string page = ok + "Content-Type: text/html\r\n";
  struct Row {
    const char* name;
    std::string answer;
    int result;
    std::string reply;
  };
  for (const Row& row : {
           Row{"DER", ok + "\r\n" + kObject, 200, kObject},
           Row{"Base64", ok + "\r\nMBIEEDAxMjM0NTY3ODlhYmNkZWY=", 200, kObject},
           Row{"text that is no Base64 stays", ok + "\r\n!!!!", 200, "!!!!"},
           Row{"after the page's length", page + "Content-Length: 2\r\n\r\nno" + kObject, 200, kObject},
           Row{"a page without length takes 1024 bytes", page + "\r\n" + std::string(1024, 'x') + kObject, 200,
               kObject},
           Row{"a page longer than its room is not passed over", page + "Content-Length: 1025\r\n\r\n" + kObject, 200,
               kObject},
           Row{"with another status nothing is read", "HTTP/1.0 500 No\r\n\r\n" + kObject, 500, "before"},
       }) {
    ScriptedServer server({{row.answer}});
    Buffer reply(100);
    reply.assign(bytesOf("before").data(), 6);
    EXPECT_EQ(httpPost(server.url(), "application/ocsp-request", bytesOf("x"), &reply), row.result) << row.name;
    EXPECT_EQ(textOf(reply), row.reply) << row.name;
  }
}

TEST_F(HTTPSending, UploadsAsAForm) {
  ScriptedServer server({{"HTTP/1.0 200 OK\r\n\r\n"}});
  EXPECT_EQ(httpUpload(server.url("/up?x"), "file", bytesOf(std::string_view("CRL\0bytes", 9)), "where", "/lib/ca.crl"),
            200);
  EXPECT_EQ(httpUpload(server.url("/up"), "file", bytesOf("CRL"), "where", std::nullopt), 200);
  const std::string type = "Content-type: multipart/form-data; boundary=boundCRL\r\n";
  const std::string first =
      "--boundCRL\r\nContent-disposition: form-data; name=\"file\";filename=\"ca.crl\"\r\n"
      "Content-type: application/pkix-crl\r\nContent-length: 9\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
      std::string("CRL\0bytes", 9) +
      "\r\n--boundCRL\r\nContent-disposition: form-data; name=\"where\"\r\n\r\n/lib/ca.crl\r\n--boundCRL--\r\n\r\n";
  const std::string second =
      "--boundCRL\r\nContent-disposition: form-data; name=\"file\";filename=\"crl.crl\"\r\n"
      "Content-type: application/pkix-crl\r\nContent-length: 3\r\nContent-Transfer-Encoding: binary\r\n\r\nCRL"
      "\r\n--boundCRL--\r\n\r\n";
  const auto lengthOf = [](const std::string& form) {
    return "Content-Length: " + std::to_string(form.size()) + "\r\n";
  };
  EXPECT_THAT(server.requests(), ElementsAre(headOf("POST /up HTTP/1.0", type + lengthOf(first)) + first,
                                             headOf("POST /up HTTP/1.0", type + lengthOf(second)) + second));
}

}  // namespace
}  // namespace keystrand
