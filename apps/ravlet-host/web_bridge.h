#pragma once
// Between the web server's threads and the driver on the host's thread. The
// driver reads its commands from In() and writes its replies to Out() as it
// does under --driver; the page's events become such commands, so that every
// handler, exit check and modal run behaves exactly as under the driver.
//
// Whenever the driver waits for its next command and none is queued, the
// model waits for input: the bridge then asks for a drawing of the screen
// (on the host's thread, the only one that touches the model) and publishes
// it, numbered, for the pages that follow the changes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "json.h"

namespace ravlet::host {

class TWebBridge {
 public:
  // One drawing of the screen as the page shows it.
  struct TState {
    uint64_t Version = 0;
    // {"version","html","lookup","popup","ended","outcome"} as JSON text.
    std::string Json;
    bool Ended = false;
  };

  TWebBridge();
  ~TWebBridge();
  TWebBridge(const TWebBridge&) = delete;
  TWebBridge& operator=(const TWebBridge&) = delete;

  std::istream& In() { return in_; }
  std::ostream& Out() { return out_; }

  // Draws the screen (HTML) and describes the waiting lookup (JSON, null when
  // none); called on the host's thread while the model waits for input.
  std::function<std::string()> DrawScreen;
  std::function<JsonValue()> DescribeLookup;
  // The pop-up menu open now (JSON, null when none).
  std::function<JsonValue()> DescribePopup;

  // From any thread: queues one command (a JSON object; its "id" is the
  // bridge's own) and waits for its reply. Null when no reply came in time
  // (the command still runs) or the run has ended. Raises EJsonError when
  // `max_pending` commands already wait.
  std::optional<JsonValue> Send(JsonValue command, int timeout_ms, size_t max_pending);
  // Ends the driver's input: the run ends as at the end of a script.
  void Close();

  TState Current() const;
  // The first state newer than `after`; the current one after the timeout.
  TState WaitNewer(uint64_t after, int timeout_ms) const;
  // Publishes a drawing now; the host's thread only.
  void Publish();

 private:
  class TInBuf : public std::streambuf {
   public:
    explicit TInBuf(TWebBridge& bridge) : bridge_(bridge) {}

   protected:
    int_type underflow() override;

   private:
    TWebBridge& bridge_;
    std::string line_;
  };
  class TOutBuf : public std::streambuf {
   public:
    explicit TOutBuf(TWebBridge& bridge) : bridge_(bridge) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    TWebBridge& bridge_;
    std::string pending_;
  };
  struct TWaiter {
    std::optional<JsonValue> Reply;
  };

  // The next command line; false at the end of the input.
  bool NextLine(std::string& line);
  void ReplyLine(const std::string& line);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::string> commands_;
  bool closed_ = false;
  // Drawn since the last command was taken.
  bool fresh_ = false;
  uint64_t next_id_ = 1;
  std::map<std::string, std::shared_ptr<TWaiter>> waiters_;
  TState state_;
  std::string last_html_;
  std::string last_lookup_;
  std::string last_popup_;
  JsonValue outcome_;

  TInBuf in_buf_;
  TOutBuf out_buf_;
  std::istream in_;
  std::ostream out_;
};

}  // namespace ravlet::host
