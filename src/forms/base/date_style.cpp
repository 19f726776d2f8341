#include "forms/base/date_style.h"

#include <cstdio>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"
#include "runtime/date_utils.h"
#include "runtime/text_fields.h"

namespace ravlet {
namespace {

// Styles 2 and 3 write the year last.
bool YearLast(int style) {
  return style == 2 || style == 3;
}

// The year's part of a mask: four digits, or three for the Republic-of-China
// styles. Style 4 writes such years with two digits at least, but they have
// had three since 2011: a two-digit field would cut "115" to "11", and the
// date sent would not be the date typed or picked.
std::string YearMask(int style) {
  if (style == 4 || style == 5) return "999";
  return "9999";
}

std::string Blanks(size_t count) {
  return std::string(count, ' ');
}

// The parts of the text between the separators: `count` - 1 cuts at the
// separator, the last part holds the rest. Parts that are not there are "".
std::vector<std::string> CutParts(std::string_view text, std::string_view separator, size_t count) {
  std::vector<std::string> parts;
  std::string rest(text);
  for (size_t i = 0; i + 1 < count; ++i) {
    if (separator.empty()) {
      parts.push_back(rest);
      rest.clear();
    } else {
      parts.push_back(SplitFirst(rest, separator));
    }
  }
  parts.push_back(rest);
  return parts;
}

// A trimmed part as a number; -1 when it is none.
int PartNumber(const std::string& part) {
  int value = 0;
  return qv::TryStrToInt(qv::Trim(part), value) ? value : -1;
}

std::string Digits(const char* format, int a, int b, int c = 0) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

}  // namespace

TDateType DateTypeForStyle(int style) {
  if (style >= dt_YYYYMMDD && style <= dt_YYYMMDD) return static_cast<TDateType>(style);
  return dt_NoneCare;
}

std::string DateMaskForStyle(int style, std::string_view separator) {
  const std::string s(separator);
  if (YearLast(style)) return "99" + s + "99" + s + YearMask(style) + ";1; ";
  return YearMask(style) + s + "99" + s + "99" + ";1; ";
}

std::string YearMonthMaskForStyle(int style, std::string_view separator) {
  const std::string s(separator);
  if (YearLast(style)) return "99" + s + YearMask(style) + ";1; ";
  return YearMask(style) + s + "99" + ";1; ";
}

std::string EmptyDateTextForStyle(int style, std::string_view separator) {
  const std::string s(separator);
  const std::string year = Blanks(YearMask(style).size());
  if (YearLast(style)) return "  " + s + "  " + s + year;
  return year + s + "  " + s + "  ";
}

std::string EmptyYearMonthTextForStyle(int style, std::string_view separator) {
  const std::string s(separator);
  const std::string year = Blanks(YearMask(style).size());
  if (YearLast(style)) return "  " + s + year;
  return year + s + "  ";
}

std::optional<std::string> DateTextForStyle(int style, std::string_view separator,
                                            qv::TDateTime date) {
  return FormatDateByType(style == 4 ? dt_YYYMMDD : DateTypeForStyle(style), separator, date);
}

std::string DisplayedDateToText(std::string_view text, int style, std::string_view separator,
                                int mode, std::string_view default_text) {
  const std::string t = qv::Trim(text);
  if (t == qv::Trim(EmptyDateTextForStyle(style, separator))) return {};
  if (t.empty()) {
    if (mode == 0) return {};
    if (default_text == "-1") return qv::FormatDateTime("yyyymmdd", qv::Date() + 1);
    return std::string(default_text);
  }
  const std::vector<std::string> parts = CutParts(t, separator, 3);
  const int p1 = PartNumber(parts[0]);
  const int p2 = PartNumber(parts[1]);
  const int p3 = PartNumber(parts[2]);
  if (p1 == -1 || p2 == -1 || p3 == -1) return t;
  switch (style) {
    case 1:
      return Digits("%d%.2d%.2d", p1, p2, p3);
    case 2:
      return Digits("%d%.2d%.2d", p3, p1, p2);
    case 3:
      return Digits("%d%.2d%.2d", p3, p2, p1);
    case 4:
    case 5:
      return Digits("%d%.2d%.2d", p1 + 1911, p2, p3);
    default:
      return {};
  }
}

std::string DisplayedYearMonthToText(std::string_view text, int style, std::string_view separator) {
  const std::string t = qv::Trim(text);
  if (t.empty() || t == qv::Trim(EmptyYearMonthTextForStyle(style, separator))) return {};
  const std::vector<std::string> parts = CutParts(t, separator, 2);
  int p1 = 0;
  int p2 = 0;
  if (!qv::TryStrToInt(qv::Trim(parts[0]), p1) || !qv::TryStrToInt(qv::Trim(parts[1]), p2) ||
      p1 == 0 || p2 == 0)
    return t;
  switch (style) {
    case 1:
      return Digits("%d%.2d", p1, p2);
    case 2:
    case 3:
      return Digits("%d%.2d", p2, p1);
    case 4:
    case 5:
      return Digits("%d%.2d", p1 + 1911, p2);
    default:
      return {};
  }
}

}  // namespace ravlet
