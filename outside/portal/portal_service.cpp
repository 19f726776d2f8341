#include "portal/portal_service.h"

#include <httplib.h>

#include <pugixml.hpp>
#include <stdexcept>

#include "workcenter/erp_database.h"

namespace standin {

namespace {

constexpr const char* kOperation = "PORTAL.getAllUser";

// format_raw prints the whole document on one line with no indentation, so the declaration and the
// Response element follow each other directly.
std::string Print(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

// Keeps the httplib server out of the header, so only this file depends on cpp-httplib.
struct PortalService::TServer {
  httplib::Server http;
};

bool ParsePortalMode(const std::string& name, TPortalMode& mode) {
  static const std::pair<const char*, TPortalMode> kModes[] = {{"users", TPortalMode::Users},
                                                               {"error", TPortalMode::Error},
                                                               {"no-status", TPortalMode::NoStatus},
                                                               {"empty", TPortalMode::Empty},
                                                               {"not-xml", TPortalMode::NotXml}};
  for (const auto& [known, value] : kModes) {
    if (name == known) {
      mode = value;
      return true;
    }
  }
  return false;
}

PortalService::PortalService(std::function<std::vector<PortalUser>()> users)
    : users_(std::move(users)) {}

PortalService::~PortalService() {
  Stop();
}

std::string PortalService::Answer(TPortalMode mode, const std::string& operation) const {
  // Empty and NotXml answer before the operation is checked, so these two modes break every
  // request, whether the operation is known or not.
  if (mode == TPortalMode::Empty) return std::string();
  if (mode == TPortalMode::NotXml) return "Service Unavailable: the portal is being maintained";
  pugi::xml_document document;
  auto declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node response = document.append_child("Response");
  // In every other mode a request for another operation gets status code 2, with a Description
  // naming the operation taken from the SOAPAction header.
  if (operation != kOperation) {
    pugi::xml_node status = response.append_child("Status");
    status.append_attribute("code") = "2";
    status.append_attribute("Description") = ("Unknown operation " + operation).c_str();
    return Print(document);
  }
  if (mode == TPortalMode::Error) {
    pugi::xml_node status = response.append_child("Status");
    status.append_attribute("code") = "1";
    status.append_attribute("Description") = "Portal user directory unavailable";
    return Print(document);
  }
  if (mode != TPortalMode::NoStatus) {
    pugi::xml_node status = response.append_child("Status");
    status.append_attribute("code") = "0";
    status.append_attribute("Description") = "OK";
  }
  // The users are fetched anew for each answer, so a change in their source shows at the next
  // request.
  for (const PortalUser& user : users_()) {
    pugi::xml_node record = response.append_child("Record");
    pugi::xml_node id = record.append_child("Field");
    id.append_attribute("name") = "Id";
    id.append_attribute("value") = user.id.c_str();
    pugi::xml_node name = record.append_child("Field");
    name.append_attribute("name") = "Name";
    name.append_attribute("value") = user.name.c_str();
  }
  return Print(document);
}

void PortalService::Start(int port) {
  // A second Start while the server is running does nothing and keeps the first port.
  if (server_) return;
  server_ = std::make_unique<TServer>();
  httplib::Server& http = server_->http;
  http.Post("/control/mode", [this](const httplib::Request& request, httplib::Response& response) {
    TPortalMode mode;
    if (!ParsePortalMode(request.body, mode)) {
      response.status = 400;
      response.set_content("unknown mode", "text/plain");
      return;
    }
    SetMode(mode);
    response.set_content("ok", "text/plain");
  });
  http.Get("/control/last-request", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(LastRequest(), "text/xml; charset=utf-8");
  });
  // The negative lookahead keeps this catch-all from taking POSTs to /control/, which must reach
  // the mode route instead.
  http.Post(R"(/(?!control/).*)",
            [this](const httplib::Request& request, httplib::Response& response) {
              {
                // Only the body is guarded by the mutex; the mode is read atomically when the
                // answer is built.
                std::lock_guard lock(mutex_);
                last_request_ = request.body;
              }
              response.set_content(Answer(mode_, request.get_header_value("SOAPAction")),
                                   "text/xml; charset=utf-8");
            });
  // With port 0 the library picks a free port and returns it; a given port is mapped to itself on
  // success or to -1, so a port_ of 0 or less means the bind failed.
  port_ = port == 0 ? http.bind_to_any_port("127.0.0.1")
                    : (http.bind_to_port("127.0.0.1", port) ? port : -1);
  if (port_ <= 0) {
    server_.reset();
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  // The bind has already succeeded here, so a bind failure is thrown from Start itself and the
  // thread only serves requests.
  thread_ = std::thread([this] { server_->http.listen_after_bind(); });
}

void PortalService::Stop() {
  if (!server_) return;
  server_->http.stop();
  // stop makes listen_after_bind return, so the join cannot hang, and the server is released only
  // once the thread no longer uses it.
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string PortalService::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/portal/ws";
}

std::string PortalService::LastRequest() const {
  std::lock_guard lock(mutex_);
  return last_request_;
}

std::vector<PortalUser> ErpUsers() {
  std::vector<PortalUser> users;
  auto database = ErpDatabase::OpenDefault();
  // MA001 becomes the user's id and MA002 the name, in MA001 order.
  for (const ResultRow& row :
       database->SimpleQuery("SELECT MA001, MA002 FROM QVRMA ORDER BY MA001", ""))
    users.push_back({qv::VarToStr(row.at(0)), qv::VarToStr(row.at(1))});
  return users;
}

}  // namespace standin
