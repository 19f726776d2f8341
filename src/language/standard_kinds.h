#pragma once
// The component kinds whose texts live outside their published properties:
// list views (column captions, item captions and sub-items), tab sets and tab
// controls (the tab list), tree views (node texts) and the selection panel
// (child hints, label words, the choice caption and its list). Each kind is
// registered twice: with the code-page converter, which converts those texts
// when a window is converted, and with the language reader, which lets
// package attributes step into columns, items and nodes by index
// ("Columns_1.Caption", "Items_3.SubItems_0", "Items_5.Text").
//
// The registrations run when the module is loaded; calling the function
// again registers the same rules once more and changes nothing.

#include <cstdint>

#include "platform/vcl/comctrls/list_view.h"

namespace ravlet {

class TCodeConverter;

void RegisterStandardLanguageKinds();

// Converts every column caption of a list view and, for every item, the
// texts shown in those columns: the caption in the first, sub-item c - 1 in
// column c. Item captions are converted also when the view has no columns,
// since the icon and list styles show them without any.
void ConvertListViewTexts(const TCodeConverter& converter, qv::TListView& view, uint8_t mode);

}  // namespace ravlet
