#pragma once
// Dates as the user types them, in the date style of the system settings:
// 1 year-month-day, 2 month-day-year, 3 day-month-year, 4 and 5
// year-month-day with a Republic-of-China year (at least two digits in
// style 4, three in style 5; both fields hold three). S is
// the date separator of the settings. These texts drive the edit masks of
// date and year-month fields and turn what was typed into the module's date
// texts ("yyyymmdd", "yyyymm").

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/date_time.h"
#include "runtime/date_type.h"

namespace ravlet {

// The date type that shows dates in the style (dt_NoneCare for an unknown
// style).
TDateType DateTypeForStyle(int style);

// Edit masks that keep their literals and show blanks where nothing is
// typed: "9999/99/99;1; " for style 1 with "/", "99/99/9999;1; " for styles
// 2 and 3, "999/99/99;1; " for styles 4 and 5 (a Republic-of-China year has
// three digits). An unknown style is written as style 1.
std::string DateMaskForStyle(int style, std::string_view separator);
std::string YearMonthMaskForStyle(int style, std::string_view separator);

// The text an edit under those masks shows when nothing is typed.
std::string EmptyDateTextForStyle(int style, std::string_view separator);
std::string EmptyYearMonthTextForStyle(int style, std::string_view separator);

// A date written into a date field of the style (a picked date): the text
// of the style's date type, except that style 4 writes its year with three
// digits, the width of its field, so that the field shows the whole date.
// std::nullopt for an unknown style.
std::optional<std::string> DateTextForStyle(int style, std::string_view separator,
                                            qv::TDateTime date);

// "yyyymmdd" of a date typed in the style. A text that shows only the empty
// date gives "". A blank text gives "" in mode 0 and default_text in any
// other mode (a default of "-1" stands for tomorrow). A text whose three
// parts are not all numbers comes back trimmed but otherwise as typed, so
// that a later check finds it no date; an unknown style gives "".
std::string DisplayedDateToText(std::string_view text, int style, std::string_view separator,
                                int mode, std::string_view default_text);

// "yyyymm" of a year and month typed in the style; "" for a blank or empty
// text. A text whose two parts are not both numbers other than 0 comes back
// trimmed but otherwise as typed; an unknown style gives "".
std::string DisplayedYearMonthToText(std::string_view text, int style, std::string_view separator);

}  // namespace ravlet
