/*
 * Shows a list of portal users and returns the one picked. RunPortalUserPicker creates the dialog,
 * fills grUser with SetUsers, shows it modally and frees it afterwards. FormCloseQuery copies the
 * current row into SelectedUser whenever the dialog closes. The runner keeps that row only after
 * OK and only when its code is not empty.
 */
#include "forms/options/frm_portal_user.h"

#include <algorithm>
#include <exception>

#include "platform/vcl/grids/string_align_grid.h"
#include "platform/vcl/stdctrls/bit_btn.h"

namespace ravlet {
namespace {

// offset counts from the pair's lower bound: offset 1 of a pair indexed 1 to 2 reads index 2. A
// non-array, an index past the upper bound, Empty, Null or any std::exception gives an empty text.
std::string PairText(const qv::Variant& pair, int offset) {
  try {
    if (!pair.IsArray()) return std::string();
    const int index = qv::VarArrayLowBound(pair, 1) + offset;
    if (index > qv::VarArrayHighBound(pair, 1)) return std::string();
    const qv::Variant& item = pair[index];
    return item.IsEmpty() || item.IsNull() ? std::string() : qv::VarToStr(item);
  } catch (const std::exception&) {
    return std::string();
  }
}

}  // namespace

QV_DEFINE_CLASS(TfrmPortalUser, TfrmQVDialog, r) {
  r.Method("FormCloseQuery", &TfrmPortalUser::FormCloseQuery);
}

TfrmPortalUser::TfrmPortalUser(qv::TComponent* owner) : TfrmQVDialog(owner) {
  SetName("frmPortalUser");
  SetCaption("用户");
  SetBounds(0, 0, 330, 300);

  grUser = qv::Create<qv::TStringAlignGrid>(this);
  grUser->SetName("grUser");
  grUser->SetParent(this);
  grUser->SetBounds(4, 4, 314, 220);
  grUser->SetColCount(2);
  grUser->SetRowCount(2);
  grUser->SetFixedCols(0);
  grUser->SetFixedRows(1);
  grUser->SetDefaultRowHeight(18);
  // Whole rows are selected and no cell can be edited, so the current row is the pick.
  grUser->SetOptions({qv::goFixedVertLine, qv::goFixedHorzLine, qv::goVertLine, qv::goHorzLine,
                      qv::goColSizing, qv::goRowSelect});
  grUser->SetColWidths(0, 154);
  grUser->SetColWidths(1, 143);
  grUser->SetCells(0, 0, "用户编号");
  grUser->SetCells(1, 0, "用户名称");
  grUser->SetTabOrder(0);

  BitBtn1 = qv::Create<qv::TBitBtn>(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetParent(this);
  BitBtn1->SetKind(qv::bkOK);
  BitBtn1->SetCaption("确定");
  BitBtn1->SetBounds(140, 236, 80, 25);
  BitBtn1->SetTabOrder(1);

  BitBtn2 = qv::Create<qv::TBitBtn>(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetParent(this);
  BitBtn2->SetKind(qv::bkCancel);
  BitBtn2->SetCaption("取消");
  BitBtn2->SetBounds(230, 236, 80, 25);
  BitBtn2->SetTabOrder(2);

  OnCloseQuery = qv::TCloseQueryEvent(this, &TfrmPortalUser::FormCloseQuery);
}

void TfrmPortalUser::FormCreate(qv::TObject* sender) {
  TfrmQVDialog::FormCreate(sender);
  for (int col = 0; col < grUser->ColCount(); ++col)
    grUser->SetCells(col, 0,
                     GetLangText("TfrmPortalUser", "Cells" + std::to_string(col) + "0", false,
                                 grUser->Cells(col, 0)));
}

void TfrmPortalUser::SetUsers(const qv::Variant& users) {
  int count = 0;
  int low = 0;
  // Bounds come from the first dimension; a non-array gives count 0.
  if (users.IsArray()) {
    low = qv::VarArrayLowBound(users, 1);
    count = qv::VarArrayHighBound(users, 1) - low + 1;
  }
  // At least one data row: users indexed 0 to 4 give 6 rows, none gives 2.
  grUser->SetRowCount(std::max(count, 1) + 1);
  // Row 1 is cleared for the case of no users, where the loop writes nothing.
  grUser->SetCells(0, 1, "");
  grUser->SetCells(1, 1, "");
  for (int i = 0; i < count; ++i) {
    grUser->SetCells(0, i + 1, PairText(users[low + i], 0));
    grUser->SetCells(1, i + 1, PairText(users[low + i], 1));
  }
  grUser->FocusCell(0, 1);
}

void TfrmPortalUser::FormCloseQuery(qv::TObject*, bool& can_close) {
  // Closing is never refused.
  can_close = true;
  const int row = grUser->Row();
  // A fresh 3-element array at each close; the third element is always an empty text.
  SelectedUser = qv::VarArrayCreate({0, 2});
  SelectedUser[0] = qv::Variant(grUser->Cells(0, row));
  SelectedUser[1] = qv::Variant(grUser->Cells(1, row));
  SelectedUser[2] = qv::Variant(std::string());
}

bool RunPortalUserPicker(qv::TComponent* owner, const qv::Variant& users, qv::Variant& selected) {
  // Reset first, so every false return leaves an empty text in selected.
  selected = qv::Variant(std::string());
  if (owner == nullptr) return false;
  TfrmPortalUser* picker = qv::Create<TfrmPortalUser>(owner);
  struct TFree {
    TfrmPortalUser* form;
    ~TFree() { form->Free(); }
  } free_picker{picker};
  picker->SetUsers(users);
  // Cancel gives false although FormCloseQuery filled SelectedUser.
  if (picker->ShowModal() != qv::mrOk || !picker->SelectedUser.IsArray()) return false;
  // An empty row is nobody.
  if (qv::VarToStr(picker->SelectedUser[0]).empty()) return false;
  selected = picker->SelectedUser;
  return true;
}

}  // namespace ravlet
