/*
 * Couples the web server's threads to the driver on the host's thread through one mutex and one
 * condition variable. Send queues a command under its own id and waits. The driver reads commands
 * through TInBuf and NextLine. Its replies are split into lines by TOutBuf and reach ReplyLine,
 * which publishes a drawing before handing each reply to its waiter. Publish builds the numbered
 * state that Current and WaitNewer give to pages, and Close wakes every wait and ends the input.
 */
#include "web_bridge.h"

#include <chrono>

namespace ravlet::host {

TWebBridge::TWebBridge() : in_buf_(*this), out_buf_(*this), in_(&in_buf_), out_(&out_buf_) {
  // Version 0 stands for an empty screen, so pages have a state before the first Publish.
  state_.Json = WriteJson(
      JsonValue::Object({{"version", 0}, {"html", ""}, {"lookup", JsonValue()}, {"ended", false}}));
}

TWebBridge::~TWebBridge() {
  Close();
}

std::optional<JsonValue> TWebBridge::Send(JsonValue command, int timeout_ms, size_t max_pending) {
  auto waiter = std::make_shared<TWaiter>();
  std::string id;
  {
    std::unique_lock lock(mutex_);
    // After Close or the outcome nothing is queued and the caller gets null at once.
    if (closed_ || state_.Ended) return std::nullopt;
    if (commands_.size() >= max_pending)
      throw EJsonError("Too many events at once; " + std::to_string(commands_.size()) +
                       " still wait to be handled");
    id = "web-" + std::to_string(next_id_++);
    // Ids run web-1, web-2, and so on; any id the command carried is replaced, so replies match
    // their waiter.
    command.Set("id", id);
    commands_.push_back(WriteJson(command));
    waiters_[id] = waiter;
    changed_.notify_all();
    // Notifying first wakes NextLine; the wait releases the mutex so the host's thread can take
    // and answer the command.
    changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                      [&] { return waiter->Reply.has_value() || closed_; });
    // The waiter leaves the map whether or not a reply came, so a late reply finds no entry.
    waiters_.erase(id);
  }
  return std::move(waiter->Reply);
}

void TWebBridge::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

TWebBridge::TState TWebBridge::Current() const {
  std::lock_guard lock(mutex_);
  return state_;
}

TWebBridge::TState TWebBridge::WaitNewer(uint64_t after, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                    [&] { return state_.Version > after || closed_; });
  return state_;
}

void TWebBridge::Publish() {
  std::string html;
  JsonValue lookup;
  try {
    // The drawing and the descriptions are made outside the mutex, since they touch the model.
    if (DrawScreen) html = DrawScreen();
  } catch (const std::exception& e) {
    // A drawing that fails must not stop the model: the page says so.
    html = "<div class=\"qv-error\">The windows cannot be drawn: ";
    // Each '<' of the message becomes a space before it goes into the HTML.
    for (char c : std::string(e.what())) html += c == '<' ? ' ' : c;
    html += "</div>";
  }
  try {
    if (DescribeLookup) lookup = DescribeLookup();
  } catch (const std::exception&) {
    lookup = JsonValue();
  }
  JsonValue popup;
  try {
    if (DescribePopup) popup = DescribePopup();
  } catch (const std::exception&) {
    popup = JsonValue();
  }
  std::string lookup_text = WriteJson(lookup);
  std::string popup_text = WriteJson(popup);
  std::lock_guard lock(mutex_);
  fresh_ = true;
  // The version stays the same when html, lookup and popup match the last drawing, except for the
  // first drawing and once the run has ended.
  if (state_.Version > 0 && html == last_html_ && lookup_text == last_lookup_ &&
      popup_text == last_popup_ && !state_.Ended)
    return;
  last_html_ = std::move(html);
  last_lookup_ = std::move(lookup_text);
  last_popup_ = std::move(popup_text);
  ++state_.Version;
  // lookup and popup are parsed back from their stored text so the state carries them as values.
  state_.Json = WriteJson(JsonValue::Object({{"version", static_cast<int64_t>(state_.Version)},
                                             {"html", last_html_},
                                             {"lookup", ParseJson(last_lookup_)},
                                             {"popup", ParseJson(last_popup_)},
                                             {"ended", state_.Ended},
                                             {"outcome", outcome_}}));
  changed_.notify_all();
}

bool TWebBridge::NextLine(std::string& line) {
  bool fresh = false;
  {
    std::lock_guard lock(mutex_);
    // A queued command is taken without drawing, since the model is still busy with the earlier
    // input.
    if (!commands_.empty()) {
      line = std::move(commands_.front());
      commands_.pop_front();
      fresh_ = false;
      return true;
    }
    if (closed_) return false;
    fresh = fresh_;
  }
  // Nothing queued: the model waits for input, so the page sees it as it
  // is (unless it was drawn with the last reply).
  if (!fresh) Publish();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !commands_.empty() || closed_; });
  // An empty queue here means Close was called, and the driver's input ends.
  if (commands_.empty()) return false;
  line = std::move(commands_.front());
  commands_.pop_front();
  fresh_ = false;
  return true;
}

void TWebBridge::ReplyLine(const std::string& line) {
  JsonValue reply;
  try {
    reply = ParseJson(line);
  } catch (const std::exception&) {
    return;
  }
  if (!reply.IsObject()) return;
  // An outcome marks the run ended; Publish then makes a new version carrying it, and later Sends
  // return null.
  if (const JsonValue* outcome = reply.Find("outcome")) {
    {
      std::lock_guard lock(mutex_);
      state_.Ended = true;
      outcome_ = *outcome;
    }
    Publish();
    return;
  }
  const JsonValue* id = reply.Find("id");
  if (id == nullptr || !id->IsString()) return;
  {
    std::lock_guard lock(mutex_);
    // A reply whose Send already timed out causes no drawing.
    if (waiters_.find(id->AsString()) == waiters_.end()) return;
  }
  // The driver answers once the model waits for input again: the drawing
  // is published first, so that whoever reads the reply sees its effect.
  Publish();
  std::lock_guard lock(mutex_);
  auto found = waiters_.find(id->AsString());
  // Looked up again because the waiter may have timed out while Publish ran without the lock.
  if (found == waiters_.end()) return;
  found->second->Reply = std::move(reply);
  changed_.notify_all();
}

TWebBridge::TInBuf::int_type TWebBridge::TInBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!bridge_.NextLine(line_)) return traits_type::eof();
  // The newline that NextLine's line lacks is added back, so the driver reads one command per
  // line.
  line_ += '\n';
  setg(line_.data(), line_.data(), line_.data() + line_.size());
  return traits_type::to_int_type(*gptr());
}

TWebBridge::TOutBuf::int_type TWebBridge::TOutBuf::overflow(int_type c) {
  // EOF writes nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize TWebBridge::TOutBuf::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) {
    // Each newline hands the gathered text to ReplyLine; text after the last newline waits in
    // pending_.
    if (s[i] == '\n') {
      bridge_.ReplyLine(pending_);
      pending_.clear();
    } else {
      pending_ += s[i];
    }
  }
  return n;
}

}  // namespace ravlet::host
