#pragma once
// TfrmPortalUser: picks one user of the company portal. grUser lists the
// users (code, name) below a header row; "确定" takes the current row.

#include "forms/options/frm_qv_dialog.h"
#include "platform/variant/variant.h"

namespace qv {
class TBitBtn;
class TStringAlignGrid;
}  // namespace qv

namespace ravlet {

class TfrmPortalUser : public TfrmQVDialog {
  QV_DECLARE_CLASS(TfrmPortalUser)

 public:
  explicit TfrmPortalUser(qv::TComponent* owner);

  // The inherited handler, then the header texts by the keys Cells00 and
  // Cells10 of the language package.
  void FormCreate(qv::TObject* sender) override;
  // One row per [code, name] pair of the array (indexed from 0); elements
  // that are no pairs give empty cells.
  void SetUsers(const qv::Variant& users);
  // Stores the current row's code and name in SelectedUser, whatever
  // closes the dialog.
  void FormCloseQuery(qv::TObject* sender, bool& can_close);

  qv::TStringAlignGrid* grUser = nullptr;
  qv::TBitBtn* BitBtn1 = nullptr;
  qv::TBitBtn* BitBtn2 = nullptr;

  // [code, name, ""] indexed 0 to 2 once the dialog closed; Empty before.
  qv::Variant SelectedUser;
};

// Shows the users ([[code, name], …] indexed from 0) in a picker owned by
// `owner` and frees it afterwards. True and the chosen [code, name, ""] in
// selected after "确定"; false and an empty text otherwise (also when there
// is nobody to pick).
bool RunPortalUserPicker(qv::TComponent* owner, const qv::Variant& users, qv::Variant& selected);

}  // namespace ravlet
