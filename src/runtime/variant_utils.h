#pragma once
// Small variant helpers and the conversion of variants between wide texts and
// code-page texts for the application server.

#include <string>
#include <string_view>

#include "platform/variant/variant.h"

namespace ravlet {

// a when flag is set, else b.
qv::Variant VarIfThen(bool flag, const qv::Variant& a, const qv::Variant& b);

// True when v is Empty or Null.
bool VarIsBlank(const qv::Variant& v);

// Wide texts become narrow texts in code_page. A top-level narrow text holds
// the workstation's bytes and is re-encoded into code_page. A one-dimensional
// array is walked with its nested arrays; a two-dimensional one row by row
// without looking into nested arrays; in both only wide-text elements change.
// Other values, and arrays of more dimensions, are returned as they are.
// Never raises: on a failure the input is returned unconverted and the
// failure goes to the "libstrs" alert log.
qv::Variant VarWideToAnsi(const qv::Variant& v, int code_page);

// The way back: narrow texts hold bytes in code_page and become wide texts,
// at the top level and in arrays walked as above. Wide texts are Unicode
// already and stay as they are, whatever the workstation's code page can
// hold; so a request of wide texts reaches the server intact.
qv::Variant VarAnsiToWide(const qv::Variant& v, int code_page);

// One text into code_page, or into the workstation's code page when the platform
// cannot convert to code_page. The result ends at its first zero character.
std::string WideToCodePage(std::u16string_view text, int code_page);

// The mirror of WideToCodePage.
std::u16string CodePageToWide(std::string_view bytes, int code_page);

}  // namespace ravlet
