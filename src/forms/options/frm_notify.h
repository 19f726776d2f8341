#pragma once
// TfrmNotify: the recipients of a job's completion notification. grReceive
// holds one person per row: code, name, mobile, mail, type, and the three
// channels message, SMS and mail as check cells ("Y"/"N"). A person is added
// by the edit button (or F2) of column 0: from the ERP's user lookup, or,
// with the portal switched on, from the portal's users fetched from its web
// service. The down arrow on the last row adds a row, Ctrl+Delete removes
// the current one. "确定" keeps the list in RecipientsResult (the
// recipients XML, "N" without anybody).

#include <string>

#include "forms/base/qv_form.h"
#include "platform/variant/variant.h"

namespace qv {
class TBitBtn;
class TMemo;
class TStringAlignGrid;
}  // namespace qv

namespace ravlet {

class TfrmNotify : public TQVForm {
  QV_DECLARE_CLASS(TfrmNotify)

 public:
  // Grid columns.
  static constexpr int kColId = 0;
  static constexpr int kColName = 1;
  static constexpr int kColMobile = 2;
  static constexpr int kColMail = 3;
  static constexpr int kColType = 4;
  static constexpr int kColMessage = 5;
  static constexpr int kColSms = 6;
  static constexpr int kColMailFlag = 7;
  static constexpr int kColumnCount = 8;

  // owner: the job window, whose lookup, user and company serve the dialog
  // (another owner leaves the ERP lookup without answer).
  TfrmNotify(qv::TComponent* owner, const std::string& portal_enabled,
             const std::string& portal_url);

  // Fills the grid from a recipients XML. Every recipient element is read,
  // in order, whatever its number; channels other than "Y" show "N". A text
  // that is no list leaves one empty row.
  void LoadRecipientsXml(const std::string& text);
  // The grid's rows with a code as recipients XML, numbered without gaps;
  // "N" when no row has a code.
  std::string BuildRecipientsXml();
  // The portal's answer to "PORTAL.getAllUser"; empty (after showing why)
  // when the call fails, the answer says it failed or holds no status, and
  // empty without an address.
  std::string QueryPortalUsers();
  // The locale of the portal request for the workstation's code page.
  std::string PortalLocale() const;
  // The portal request for the user and company (values escaped).
  static std::string PortalRequest(const std::string& user_id, const std::string& company_id,
                                   const std::string& locale);

  // The one type text this dialog offers ("1.系统用户" or "5.Portal用户").
  std::string TypeText() const;

  void FormCreate(qv::TObject* sender) override;
  void FormKeyDown(qv::TObject* sender, qv::Word& key, qv::TShiftState shift);
  void BitBtn1Click(qv::TObject* sender);
  void grReceiveEditButtonClick(qv::TObject* sender);
  void grReceiveKeyDown(qv::TObject* sender, qv::Word& key, qv::TShiftState shift);
  void grReceiveShowHintCell(qv::TObject* sender, int col, int row, std::string& hint);
  virtual void DoF2Lookup(qv::Word key, qv::TControl* control);

  qv::TStringAlignGrid* grReceive = nullptr;
  qv::TMemo* me04 = nullptr;
  qv::TMemo* me01 = nullptr;
  qv::TBitBtn* BitBtn1 = nullptr;
  qv::TBitBtn* BitBtn2 = nullptr;

  std::string PortalEnabled;
  std::string PortalServiceUrl;
  // The XML "确定" produced.
  std::string RecipientsResult;

 private:
  bool PortalInUse() const { return PortalEnabled == "Y"; }
  bool GridEditable() const;
  // Writes cells of the current row, keeping an open cell editor in step.
  void FillCurrentRow(const std::string& id, const std::string& name, const std::string& mobile,
                      const std::string& mail, bool with_contact);
  void AddFromLookup();
  void AddFromPortal();
  void ShowError(const std::string& text);

  std::string GetRecipientsResult() const { return RecipientsResult; }
  std::string GetPortalEnabled() const { return PortalEnabled; }
  std::string GetPortalServiceUrl() const { return PortalServiceUrl; }
};

// Shows the recipients dialog, owned by the job window, for the XML and the
// portal settings and frees it afterwards. The new XML after "确定",
// otherwise the XML as given.
std::string RunNotifyDialog(qv::TComponent* owner, const std::string& xml,
                            const std::string& portal_enabled, const std::string& portal_url);

}  // namespace ravlet
