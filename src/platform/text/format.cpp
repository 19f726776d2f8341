/*
 * Format turns a format string and a list of typed arguments into text. It copies literal text,
 * turns "%%" into "%", and reads each directive as an optional "index:", a "-" for left alignment,
 * a width, a "." with a precision and a type letter in either case. A width or precision may be
 * "*", which takes it from the next argument. Each directive then takes the next argument, checks
 * its kind against the type, renders it with one of the helpers below and pads it with spaces to
 * the width. A malformed directive, a missing argument or a mismatched kind raises EConvertError.
 */
#include "platform/text/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/exception.h"

namespace qv {

namespace {

// Marks a directive with no "." or with a negative "*" precision; the float helpers then use their
// own defaults: 15 digits for e and g, 2 decimals for f and n.
constexpr int kNoPrecision = -1;

[[noreturn]] void RaiseInvalid(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

// Works through std::to_chars and upper-cases the hex letters, so 255 in base 16 gives "FF". The
// 24 bytes hold the 20 decimal digits of the largest uint64_t.
std::string Digits(uint64_t value, int base) {
  char buffer[24];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, base);
  std::string out(buffer, ptr);
  for (char& c : out) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  }
  return out;
}

// Zero-fills on the left to at least precision digits, so "7" at precision 3 becomes "007";
// kNoPrecision and 0 leave the digits unchanged.
void PadDigits(std::string& digits, int precision) {
  if (precision > 0 && digits.size() < static_cast<size_t>(precision)) {
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  }
}

// The bit pattern of a negative integer, at the width it was passed with.
uint64_t AsBits(const FormatArg& arg) {
  // Unsigned arguments pass unchanged. A -1 passed as a 32-bit integer gives 0xFFFFFFFF, so "%x"
  // writes "FFFFFFFF"; a wide -1 gives sixteen F digits.
  if (arg.kind() == FormatArg::Kind::Unsigned) return arg.AsUnsigned();
  const int64_t v = arg.AsInteger();
  if (v < 0 && !arg.IsWide()) return static_cast<uint32_t>(static_cast<int32_t>(v));
  return static_cast<uint64_t>(v);
}

// Fixed text with precision decimals. Like the original framework, the value
// is first taken to 18 significant digits and then rounded half away from
// zero, so 2.5 gives "3" and 0.125 gives "0.13" at two decimals.
std::string FixedText(double value, int precision) {
  // to_chars with 17 decimals yields exactly kSignificant digits, one of them before the point.
  // The rounding below works on this decimal text, not on the binary value.
  constexpr int kSignificant = 18;
  char buffer[400];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                       std::chars_format::scientific, kSignificant - 1);
  std::string_view sci(buffer, static_cast<size_t>(ptr - buffer));
  const bool negative = sci[0] == '-';
  if (negative) sci.remove_prefix(1);
  const size_t e = sci.find('e');
  int exponent = 0;
  // std::from_chars takes no leading "+", so it is skipped; a "-" is read as part of the exponent.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  // digits stand for 0.ddd x 10^point; keep point + precision of them.
  int point = exponent + 1;
  const int keep = point + precision;
  // A negative keep puts the first digit two or more places past the last decimal, so the value
  // rounds to zero: 0.001 at one decimal has point -2 and keep -1. With keep of 18 or more, every
  // digit is shown and nothing is rounded.
  if (keep < 0) {
    digits.clear();
  } else if (keep < kSignificant) {
    const bool round_up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    // The carry turns trailing 9s into 0s. If it runs off the front, a 1 is prepended and the
    // point moves right: 9.99 at one decimal gives digits "100", point 2 and "10.0". With keep 0,
    // as for 0.006 at two decimals, the empty digits become "1" at point -1, which gives "0.01".
    if (round_up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
        digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        digits.insert(0, 1, '1');
        ++point;
      }
    }
  }
  // An all-zero result is emptied so that no minus sign is written for it: -0.004 at two decimals
  // gives "0.00".
  if (digits.find_first_not_of('0') == std::string::npos) {
    digits.clear();
  }
  // Place the digits around the decimal point, padding with zeros.
  std::string integer_part;
  std::string fraction;
  // Positions past the stored digits print as zeros, and negative positions in the fraction are
  // the zeros just after the point.
  for (int pos = 0; pos < point; ++pos) {
    integer_part += pos < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(pos)] : '0';
  }
  if (integer_part.empty()) integer_part = "0";
  for (int pos = point; pos < point + precision; ++pos) {
    fraction += (pos >= 0 && pos < static_cast<int>(digits.size()))
                    ? digits[static_cast<size_t>(pos)]
                    : '0';
  }
  std::string out;
  if (negative && !digits.empty()) out += '-';
  out += integer_part;
  if (precision > 0) out += '.' + fraction;
  return out;
}

std::string NonFinite(double value) {
  // NaN is tested first because it compares false with zero and would otherwise print as "INF".
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// d.ddddE+ddd: precision digits in all, an exponent of at least three digits.
std::string ScientificText(double value, int precision) {
  // The precision is held to 1..18, so 0 acts as 1. Rounding here is that of to_chars, not half
  // away from zero: 1234.5 at precision 3 gives "1.23E+003".
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                       std::chars_format::scientific, precision - 1);
  std::string_view text(buffer, static_cast<size_t>(ptr - buffer));
  const size_t e = text.find('e');
  std::string out(text.substr(0, e));
  out += 'E';
  // to_chars always writes the exponent's sign, so text[e + 1] is '+' or '-' and digits follow it;
  // these are padded to three, so "e-05" becomes "E-005".
  out += text[e + 1];
  std::string exponent(text.substr(e + 2));
  PadDigits(exponent, 3);
  return out + exponent;
}

// At most precision significant digits without trailing zeros; fixed unless
// the exponent is too large or too small.
std::string GeneralText(double value, int precision) {
  // Any precision outside 1..18, kNoPrecision included, uses 15. Zero returns early, so -0.0 also
  // gives "0".
  if (precision < 1 || precision > 18) precision = 15;
  if (value == 0) return "0";
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                       std::chars_format::scientific, precision - 1);
  std::string_view text(buffer, static_cast<size_t>(ptr - buffer));
  const size_t e = text.find('e');
  int exponent = 0;
  const char* exp_begin = text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0);
  std::from_chars(exp_begin, text.data() + text.size(), exponent);
  std::string out;
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c == '-') {
      out += c;
    } else if (c != '.') {
      digits += c;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // point is the count of integer digits. Traces: 1234567 at precision 3 gives digits "123" and
  // point 7 > 3, so "1.23E6" (the exponent gets no padding and no "+"); 0.00012 has point -3 and
  // gives "0.00012"; 0.000012 has point -4 and gives "1.2E-5".
  const int point = exponent + 1;
  if (point > precision || point < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(point));
    out += '.';
    out.append(digits, static_cast<size_t>(point));
  }
  return out;
}

// Fixed text with "," between groups of three digits.
std::string NumberText(double value, int precision) {
  std::string fixed = FixedText(value, precision);
  // A comma goes before each integer digit whose distance to the point is a multiple of three. For
  // "-1234567.50", begin is 1 and end is 8, giving "-1,234,567.50".
  size_t begin = fixed[0] == '-' ? 1 : 0;
  size_t end = fixed.find('.');
  if (end == std::string::npos) end = fixed.size();
  std::string out(fixed, 0, begin);
  for (size_t i = begin; i < end; ++i) {
    if (i > begin && (end - i) % 3 == 0) out += ',';
    out += fixed[i];
  }
  out.append(fixed, end);
  return out;
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string_view CutText(std::string_view text, size_t max) {
  // Steps back over UTF-8 continuation bytes (10xxxxxx) at the cut so that it lands on the start
  // of a character; "é" (two bytes) cut to 1 byte gives "".
  if (text.size() <= max) return text;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  // The arguments are collected as pointers so that "index:" and "*" can fetch them by position.
  const std::vector<const FormatArg*> list = [&args] {
    std::vector<const FormatArg*> v;
    for (const FormatArg& a : args) v.push_back(&a);
    return v;
  }();
  size_t next_arg = 0;
  // Raises for any index past the last argument, an "index:" beyond the list included.
  const auto take = [&](size_t index) -> const FormatArg& {
    if (index >= list.size()) RaiseInvalid(fmt);
    return *list[index];
  };
  const auto is_integer = [](const FormatArg& a) {
    return a.kind() == FormatArg::Kind::Integer || a.kind() == FormatArg::Kind::Unsigned;
  };
  // A number in the directive, or "*" for the next argument.
  const auto read_number = [&](size_t& i, int& number) -> bool {
    // A "*" consumes an argument, which must be an integer. Negative values clamp to -1: as a
    // precision that equals kNoPrecision, and as a width it means no padding.
    if (i < fmt.size() && fmt[i] == '*') {
      const FormatArg& a = take(next_arg++);
      if (!is_integer(a)) RaiseInvalid(fmt);
      // A width or precision from an argument is held to the same bound as
      // a written one: a huge value would build a text of that size.
      if (a.kind() == FormatArg::Kind::Unsigned ? a.AsUnsigned() > 1'000'000
                                                : a.AsInteger() > 1'000'000) {
        RaiseInvalid(fmt);
      }
      number = static_cast<int>(std::max<int64_t>(a.AsInteger(), -1));
      ++i;
      return true;
    }
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return false;
    // Written numbers are stopped at 1,000,000 while they are read, which also keeps n within int.
    int64_t n = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      n = n * 10 + (fmt[i] - '0');
      if (n > 1'000'000) RaiseInvalid(fmt);
      ++i;
    }
    number = static_cast<int>(n);
    return true;
  };

  std::string out;
  out.reserve(fmt.size() + 16);
  size_t i = 0;
  while (i < fmt.size()) {
    const size_t percent = fmt.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    out.append(fmt.substr(i, percent - i));
    i = percent + 1;
    if (i >= fmt.size()) RaiseInvalid(fmt);
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    int number = 0;
    int width = 0;
    int precision = kNoPrecision;
    bool left = false;
    size_t digits_end = i;
    // Digits followed by ':' form an argument index, and it sets next_arg. So "%1:s %s" formats
    // arguments 1 and 2, because later directives continue from there.
    while (digits_end < fmt.size() && fmt[digits_end] >= '0' && fmt[digits_end] <= '9') {
      ++digits_end;
    }
    if (digits_end > i && digits_end < fmt.size() && fmt[digits_end] == ':') {
      read_number(i, number);
      next_arg = static_cast<size_t>(number);
      ++i;
    }
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    if (read_number(i, number)) width = number;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A "." with neither digits nor "*" gives precision 0.
      if (!read_number(i, precision)) precision = 0;
    }
    if (i >= fmt.size()) RaiseInvalid(fmt);
    // OR-ing 0x20 lower-cases letters, so "%D" acts like "%d"; other characters reach the default
    // branch.
    const char type = static_cast<char>(fmt[i] | 0x20);
    ++i;
    const FormatArg& arg = take(next_arg++);
    std::string text;
    switch (type) {
      case 'd': {
        if (!is_integer(arg)) RaiseInvalid(fmt);
        // The magnitude comes from unsigned negation, so INT64_MIN has a valid one. Zero padding
        // comes before the sign: -5 under "%.3d" gives "-005".
        const bool negative = arg.kind() == FormatArg::Kind::Integer && arg.AsInteger() < 0;
        const uint64_t magnitude =
            arg.kind() == FormatArg::Kind::Unsigned
                ? arg.AsUnsigned()
                : (negative ? uint64_t(0) - static_cast<uint64_t>(arg.AsInteger())
                            : static_cast<uint64_t>(arg.AsInteger()));
        text = Digits(magnitude, 10);
        PadDigits(text, precision);
        if (negative) text.insert(0, 1, '-');
        break;
      }
      case 'u':
        if (!is_integer(arg)) RaiseInvalid(fmt);
        text = Digits(AsBits(arg), 10);
        PadDigits(text, precision);
        break;
      case 'x':
        if (!is_integer(arg)) RaiseInvalid(fmt);
        text = Digits(AsBits(arg), 16);
        PadDigits(text, precision);
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        if (arg.kind() != FormatArg::Kind::Float) RaiseInvalid(fmt);
        const double v = arg.AsFloat();
        // Non-finite values ignore the precision; the width still applies.
        if (!std::isfinite(v)) {
          text = NonFinite(v);
        } else if (type == 'e') {
          text = ScientificText(v, precision == kNoPrecision ? 15 : precision);
        } else if (type == 'g') {
          text = GeneralText(v, precision);
        } else {
          // f and n default to 2 decimals, and any precision above 18 is held to 18.
          const int digits = precision == kNoPrecision ? 2 : (precision > 18 ? 18 : precision);
          text = type == 'f' ? FixedText(v, digits) : NumberText(v, digits);
        }
        break;
      }
      case 's': {
        if (arg.kind() != FormatArg::Kind::Text && arg.kind() != FormatArg::Kind::Char) {
          RaiseInvalid(fmt);
        }
        std::string_view s = arg.AsText();
        // For text, the precision is a limit in bytes, cut back to a whole character.
        if (precision != kNoPrecision) s = CutText(s, static_cast<size_t>(precision));
        text = s;
        break;
      }
      default:
        RaiseInvalid(fmt);
    }
    // The width counts bytes. The text is right-aligned with spaces unless the directive had "-".
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
      const size_t pad = static_cast<size_t>(width) - text.size();
      if (left) {
        text.append(pad, ' ');
      } else {
        text.insert(0, pad, ' ');
      }
    }
    out += text;
  }
  return out;
}

}  // namespace qv
