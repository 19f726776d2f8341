/*
 * Turns the live control tree into an HTML string. Renderers are registered per class name and
 * found by walking a control's class chain upward, so the nearest registered ancestor's renderer
 * applies, with TControl's as the fallback. A renderer calls Open to emit a positioned div
 * carrying classes, path, hint, bounds and font style. It adds content with Text, Raw, Caption and
 * Glyph, recurses with Children and ends with Close. Bitmaps are embedded as base64 BMP data URIs,
 * cached by pixel content.
 */
#include "platform/vcl/html_view.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/classes/class_info.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/image_list.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/form.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/win_control.h"

namespace qv {

namespace {

// The mutex serialises registration and lookup; the transparent comparator lets find take a key
// that is not a std::string.
struct TRendererTable {
  std::mutex mutex;
  std::map<std::string, THtmlRenderer, std::less<>> by_class;
};

// A function-local static, so registrations made during static initialisation of other files find
// the table already constructed.
TRendererTable& Renderers() {
  static TRendererTable table;
  return table;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters. A 1-byte tail gives two characters plus "==", and a 2-byte
// tail three plus "=". Example: 5 bytes give 8 characters.
std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) |
                       (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  if (i < bytes.size()) {
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Writes the lowest byte first; 0x0102 with bytes 2 gives 0x02 then 0x01.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 32-bit top-down bitmap file with an alpha channel, the transparent
// colour's pixels see-through, as the desktop draws glyphs.
std::string BitmapFile(const TPixelBuffer& pixels, bool transparent, TColor transparent_color) {
  // Four bytes per pixel, written below as blue, green, red, then alpha.
  const uint32_t data_size = static_cast<uint32_t>(pixels.Width * pixels.Height * 4);
  constexpr uint32_t kHeaders = 14 + 108;
  std::string out;
  out.reserve(kHeaders + data_size);
  out += "BM";
  PutLe(out, kHeaders + data_size, 4);
  PutLe(out, 0, 4);
  PutLe(out, kHeaders, 4);
  PutLe(out, 108, 4);
  PutLe(out, static_cast<uint32_t>(pixels.Width), 4);
  PutLe(out, static_cast<uint32_t>(-pixels.Height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 32, 2);
  PutLe(out, 3, 4);  // bit fields
  PutLe(out, data_size, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0x00FF0000, 4);
  PutLe(out, 0x0000FF00, 4);
  PutLe(out, 0x000000FF, 4);
  PutLe(out, 0xFF000000, 4);
  PutLe(out, 0x73524742, 4);  // sRGB
  out.append(48, '\0');       // end points and gamma, unused with sRGB
  // A pixel equal to the transparent colour after ColorToRGB gets alpha 0; every other pixel gets
  // 0xFF.
  const TColor clear = ColorToRGB(transparent_color);
  for (TColor pixel : pixels.Pixels) {
    const TColor rgb = ColorToRGB(pixel);
    out += static_cast<char>(GetBValue(rgb));
    out += static_cast<char>(GetGValue(rgb));
    out += static_cast<char>(GetRValue(rgb));
    out += static_cast<char>(transparent && rgb == clear ? 0 : 0xFF);
  }
  return out;
}

// Encoded images by their pixels: glyphs repeat on every drawing of a
// window, and encoding them again would cost more than the rest of it.
const std::string& ImageUri(const TBitmap& bitmap, bool transparent) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::string> cache;
  const TPixelBuffer& pixels = bitmap.Buffer();
  const TColor clear = transparent ? bitmap.TransparentColor() : clNone;
  // The key is the raw pixel bytes, then the width (so the same run of pixels in another shape
  // differs), the clear colour and a transparency flag.
  std::string key(reinterpret_cast<const char*>(pixels.Pixels.data()),
                  pixels.Pixels.size() * sizeof(TColor));
  PutLe(key, static_cast<uint32_t>(pixels.Width), 4);
  PutLe(key, static_cast<uint32_t>(clear), 4);
  key += transparent ? 'T' : 'O';
  std::lock_guard lock(mutex);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // Past 512 entries the whole cache is emptied instead of evicting single entries.
  if (cache.size() > 512) cache.clear();
  return cache
      .emplace(std::move(key),
               "data:image/bmp;base64," + Base64(BitmapFile(pixels, transparent, clear)))
      .first->second;
}

void AppendInt(std::string& out, int value) {
  out += std::to_string(value);
}

}  // namespace

// A later registration under the same name replaces the earlier one; the result is always true.
bool RegisterHtmlRenderer(std::string_view class_name, THtmlRenderer render) {
  TRendererTable& table = Renderers();
  std::lock_guard lock(table.mutex);
  table.by_class.insert_or_assign(std::string(class_name), render);
  return true;
}

// Looks up the control's own class first, then each ancestor; returns nullptr when none is
// registered.
THtmlRenderer FindHtmlRenderer(const TControl& control) {
  TRendererTable& table = Renderers();
  std::lock_guard lock(table.mutex);
  for (const TClassInfo* info = &control.ClassInfo(); info != nullptr; info = info->Parent()) {
    auto found = table.by_class.find(info->Name());
    if (found != table.by_class.end()) return found->second;
  }
  return nullptr;
}

// Builds a dotted path from the owning form down, e.g. "Edit1" owned by form "Main" gives
// "Main.Edit1". Any unnamed component below the form yields an empty path. Without a form the path
// starts at the outermost named owner.
std::string ComponentPath(const TComponent& component) {
  std::vector<const TComponent*> chain;
  const TComponent* current = &component;
  while (current != nullptr && dynamic_cast<const TCustomForm*>(current) == nullptr) {
    if (current->Name().empty()) return {};
    chain.push_back(current);
    current = current->Owner();
  }
  std::string path;
  if (current != nullptr && !current->Name().empty()) path = current->Name();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '.';
    path += (*it)->Name();
  }
  return path;
}

// Works byte by byte, so UTF-8 sequences pass through unchanged; the five escaped characters cover
// both text and double- or single-quoted attributes.
void AppendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// Eight chars hold '#', six hex digits and the terminator.
std::string CssColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return text;
}

// Quotes, backslash, semicolon and angle brackets are dropped from the name so it cannot close the
// quoted family or the style. The height's magnitude is used, so -12 and 12 both give 12px.
std::string THtmlView::FontCss(const TFont& font) {
  std::string css = "font-family:'";
  for (char c : font.Name())
    if (c != '\'' && c != '\\' && c != ';' && c != '<' && c != '>' && c != '"') css += c;
  css += "','WenQuanYi Zen Hei',sans-serif;font-size:";
  AppendInt(css, font.Height() < 0 ? -font.Height() : font.Height());
  css += "px;color:" + CssColor(font.Color()) + ';';
  if (font.Style().Contains(fsBold)) css += "font-weight:bold;";
  if (font.Style().Contains(fsItalic)) css += "font-style:italic;";
  if (font.Style().Contains(fsUnderline) || font.Style().Contains(fsStrikeOut)) {
    css += "text-decoration:";
    if (font.Style().Contains(fsUnderline)) css += " underline";
    if (font.Style().Contains(fsStrikeOut)) css += " line-through";
    css += ';';
  }
  return css;
}

// Invisible controls, and so their children, produce no markup.
void THtmlView::Render(const TControl& control) {
  if (!control.Visible()) return;
  if (THtmlRenderer render = FindHtmlRenderer(control)) render(control, *this);
}

void THtmlView::Children(const TWinControl& control) {
  for (int i = 0; i < control.ControlCount(); ++i) Render(*control.Controls(i));
}

void THtmlView::Open(const TControl& control, std::string_view extra, bool paint_color) {
  out_ += "<div class=\"qv qv-";
  out_ += control.ClassName();
  if (!extra.empty()) {
    out_ += ' ';
    out_ += extra;
  }
  if (!control.Enabled()) out_ += " qv-disabled";
  if (IsFocused(control)) out_ += " qv-focus";
  out_ += '"';
  const std::string path = ComponentPath(control);
  if (!path.empty()) Attribute("data-path", path);
  if (!control.Hint().empty() && control.ShowHint()) Attribute("data-hint", control.Hint());
  // Where the model puts the control on the screen, so that a check can
  // compare it with where the page shows it.
  const TPoint origin =
      control.Parent() == nullptr ? TPoint{control.Left(), control.Top()} : control.ClientOrigin();
  out_ += " data-bounds=\"";
  AppendInt(out_, origin.X);
  out_ += ',';
  AppendInt(out_, origin.Y);
  out_ += ',';
  AppendInt(out_, control.Width());
  out_ += ',';
  AppendInt(out_, control.Height());
  out_ += "\" style=\"left:";
  AppendInt(out_, control.Left());
  out_ += "px;top:";
  AppendInt(out_, control.Top());
  out_ += "px;width:";
  AppendInt(out_, control.Width());
  out_ += "px;height:";
  AppendInt(out_, control.Height());
  out_ += "px;";
  std::string font = FontCss(*control.Font());
  // The font CSS is escaped because it sits inside the double-quoted style attribute; with
  // paint_color false no background is set.
  AppendHtmlEscaped(out_, font);
  if (paint_color) out_ += "background:" + CssColor(control.Color()) + ';';
  out_ += "\">";
}

void THtmlView::OpenTag(std::string_view tag, std::string_view cls, std::string_view style) {
  out_ += '<';
  out_ += tag;
  if (!cls.empty()) Attribute("class", cls);
  if (!style.empty()) Attribute("style", style);
  out_ += '>';
}

void THtmlView::Close(std::string_view tag) {
  out_ += "</";
  out_ += tag;
  out_ += '>';
}

void THtmlView::Text(std::string_view text) {
  AppendHtmlEscaped(out_, text);
}

// "&&" emits one literal '&', and a trailing lone '&' is printed as is. Otherwise the next
// character is underlined, taking 2 to 4 bytes from its UTF-8 lead byte so a multibyte character
// stays whole; "&File" gives "<u>F</u>ile".
void THtmlView::Caption(std::string_view caption) {
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&') {
        // The accelerator is underlined, as the desktop draws it.
        size_t len = 1;
        const auto lead = static_cast<unsigned char>(caption[i]);
        if (lead >= 0xF0)
          len = 4;
        else if (lead >= 0xE0)
          len = 3;
        else if (lead >= 0xC0)
          len = 2;
        out_ += "<u>";
        Text(caption.substr(i, len));
        out_ += "</u>";
        i += len - 1;
        continue;
      }
    }
    Text(caption.substr(i, 1));
  }
}

void THtmlView::Attribute(std::string_view name, std::string_view value) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  AppendHtmlEscaped(out_, value);
  out_ += '"';
}

// count splits the bitmap into equal horizontal frames, and an index out of range falls back to 0.
// The span shows one frame by shifting the background left. Example: width 64, count 4, index 2
// gives a 16px span at -32px.
void THtmlView::Glyph(const TBitmap* bitmap, int count, int index, bool transparent) {
  if (bitmap == nullptr || bitmap->Empty()) return;
  if (count < 1) count = 1;
  if (index < 0 || index >= count) index = 0;
  const int width = bitmap->Width() / count;
  out_ += "<span class=\"qv-glyph\" style=\"width:";
  AppendInt(out_, width);
  out_ += "px;height:";
  AppendInt(out_, bitmap->Height());
  out_ += "px;background-image:url(";
  out_ += ImageUri(*bitmap, transparent);
  out_ += ");background-position:-";
  AppendInt(out_, width * index);
  out_ += "px 0\"></span>";
}

// Copies the image into a temporary bitmap; transparency follows the list's Masked setting.
void THtmlView::ListImage(const TImageList* images, int index) {
  if (images == nullptr || index < 0 || index >= images->Count()) return;
  TBitmap bitmap;
  images->GetBitmap(index, &bitmap);
  Glyph(&bitmap, 1, 0, images->Masked());
}

// Non-modal forms are emitted first, then the other modal forms. The innermost modal form comes
// last, after a shade, so later markup lies above earlier markup.
std::string RenderScreenHtml() {
  const TCustomForm* innermost = Screen->ModalForm();
  THtmlView view(Screen->ActiveControl());
  std::vector<const TCustomForm*> modal;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    const TCustomForm* form = Screen->Forms(i);
    if (!form->Visible() || form == innermost) continue;
    if (form->Modal())
      modal.push_back(form);
    else
      view.Render(*form);
  }
  for (const TCustomForm* form : modal) view.Render(*form);
  if (innermost != nullptr && innermost->Visible()) {
    view.Raw("<div class=\"qv-shade\"></div>");
    view.Render(*innermost);
  }
  return view.Take();
}

// Any control without a renderer of its own: a box at its bounds with its
// children.
QV_DEFINE_HTML(TControl, control, view) {
  view.Open(control, {}, false);
  if (const auto* windowed = dynamic_cast<const TWinControl*>(&control)) view.Children(*windowed);
  view.Close();
}

}  // namespace qv
