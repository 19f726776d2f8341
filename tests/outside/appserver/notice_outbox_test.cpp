/*
 * Checks that finishing a job turns the recipient list stored in its request into notice records,
 * one per recipient and channel, and writes a mail file to an outbox for each mail it can send.
 * Jobs are submitted and finished through the report-counter object, and Notices reads the records
 * back from the database file that object wrote. In the recipient XML, the Msg attribute holds one
 * Y/N flag per channel, in the order message, sms, mail, as the expected rows show.
 */
#include "appserver/notice_outbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appserver/report_counter.h"
#include "appserver/sample_request.h"
#include "outside/standin_env.h"
#include "platform/automation/ole_object.h"
#include "platform/system/clock.h"
#include "platform/variant/variant.h"

namespace {

using qv::Variant;
using qv::VarRef;

// XML declaration placed before each recipient list.
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

class NoticeOutboxTest : public ::testing::Test {
 protected:
  // Submits a job whose environment element 12 holds the recipients.
  std::string Submit(const std::string& recipients) {
    Variant request = standin::SampleRequest();
    request[0][12] = Variant(recipients);
    return server_.Call("Request", {request}).AsString();
  }
  // UpdateStatus1 takes the job number by reference, the outcome texts and the finish time. Empty
  // texts finish the job successfully, and non-empty texts fail it.
  void Finish(const std::string& job_no, const std::string& texts) {
    Variant no(job_no);
    server_.Call("UpdateStatus1", {VarRef(no), Variant(texts), Variant::FromDate(qv::Now())});
  }
  std::vector<standin::Notice> Notices(const std::string& job_no) {
    standin::ReportStore store(env_.DataDir() + "report_server.db");
    return standin::JobNotices(store.Db(), job_no);
  }
  // Mail files land here, named by each notice's emlFile.
  std::string Outbox() const { return env_.DataDir() + "outbox/"; }

  standin_test::StandinEnvironment env_;
  qv::ScopedClock clock_{qv::EncodeDateTime(2023, 12, 5, 9, 30, 0, 0)};
  Variant server_ = qv::CreateOleObject("ReportCounterS.dmReportCounter");
};

TEST_F(NoticeOutboxTest, AnOutcomeWritesOneNoticePerRecipientAndChannel) {
  // Message notices use the recipient ID as their address. The one with a mobile number and mail
  // address gets sms and mail too. The one without them gets undeliverable records instead of
  // none.
  const std::string job = Submit(
      std::string(kHead) +
      "<Root><R1 ID=\"DS\" Name=\"\" Type=\"5\" Msg=\"YNN\"/>"
      "<R3 ID=\"LIN\" Name=\"林小明\" Mob=\"13912345678\" Mail=\"lin@example.com\" Type=\"1\" "
      "Msg=\"YYY\"/><R4 ID=\"WANG\" Name=\"王大伟\" Msg=\"NYY\"/></Root>");
  EXPECT_TRUE(Notices(job).empty()) << "nothing before the job ends";
  Finish(job, "");

  struct Expected {
    const char* id;
    const char* channel;
    const char* address;
    const char* state;
  };
  const Expected expected[] = {
      {"DS", "message", "DS", "queued"},
      {"LIN", "message", "LIN", "queued"},
      {"LIN", "sms", "13912345678", "queued"},
      {"LIN", "mail", "lin@example.com", "written"},
      {"WANG", "sms", "", "undeliverable: no mobile number"},
      {"WANG", "mail", "", "undeliverable: no mail address"},
  };
  const std::vector<standin::Notice> notices = Notices(job);
  ASSERT_EQ(notices.size(), std::size(expected));
  for (size_t i = 0; i < notices.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notices[i].recipientId, expected[i].id);
    EXPECT_EQ(notices[i].channel, expected[i].channel);
    EXPECT_EQ(notices[i].address, expected[i].address);
    EXPECT_EQ(notices[i].state, expected[i].state);
    EXPECT_NE(notices[i].subject.find("has finished"), std::string::npos);
  }
  // Index 3 is the only notice in the written state, so the only one with a file.
  const std::string eml = Outbox() + notices[3].emlFile;
  ASSERT_TRUE(std::filesystem::exists(eml));
  std::ifstream in(eml);
  const std::string mail((std::istreambuf_iterator<char>(in)), {});
  // Display names are encoded as UTF-8 base64 words, and header lines end in CR LF.
  EXPECT_NE(mail.find("\r\nTo: =?UTF-8?B?"), std::string::npos) << mail;
  EXPECT_NE(mail.find("<lin@example.com>\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("X-Ravlet-Job: " + job), std::string::npos);
}

TEST_F(NoticeOutboxTest, FailuresAreToldAndHostileAddressesNeverReachAHeader) {
  // The first address carries an encoded CR LF followed by a Bcc line. It is refused as not a mail
  // address, so no file is written for it.
  const std::string job = Submit(std::string(kHead) +
                                 "<Root><R1 ID=\"A\" Mail=\"a@x.com&#13;&#10;Bcc: all@x.com\" "
                                 "Msg=\"NNY\"/><R2 ID=\"B\" Mail=\"b@x.com\" Msg=\"NNY\"/></Root>");
  // A non-empty outcome text marks the job failed, and the notice body quotes it.
  Finish(job, "E;000015;disk full");
  const std::vector<standin::Notice> notices = Notices(job);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].state, "undeliverable: not a mail address");
  EXPECT_EQ(notices[0].emlFile, "");
  EXPECT_NE(notices[1].subject.find("has failed"), std::string::npos);
  EXPECT_NE(notices[1].body.find("disk full"), std::string::npos);
  // Exactly one file: the second recipient's mail.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Outbox()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(NoticeOutboxTest, JobsWithoutRecipientsOrWithBrokenListsQueueNothing) {
  // An empty list, a bare "N", truncated XML and non-XML each finish without any notices.
  for (const std::string recipients : {"", "N", "<Root><R1 ID=\"A\"", "not xml"}) {
    SCOPED_TRACE(recipients);
    const std::string job = Submit(recipients);
    Finish(job, "");
    EXPECT_TRUE(Notices(job).empty());
  }
  // An empty job number gives an empty list, not an error.
  EXPECT_TRUE(Notices("").empty());
}

}  // namespace
