#pragma once
// The window model as HTML, for a person who works the windows in a web
// browser. Each control class brings its own renderer, registered next to
// the class the way it registers its published properties:
//
//   QV_DEFINE_HTML(TButton, button, view) {
//     view.Open(button, "qv-button");
//     view.Text(button.Caption());
//     view.Close();
//   }
//
// A control is drawn by the renderer of its own class or, when its class has
// none, of the nearest ancestor that has one (TControl always has one). The
// window system itself includes no control family: the families and the
// module's own controls fill the registry when their libraries load.
//
// Every element of a control carries `data-path`, the path by which the
// input source finds the control, so that the page sends its clicks and
// keys to the right place. Bounds are the model's, in pixels relative to
// the parent's element.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/vcl/control.h"

namespace qv {

class TBitmap;
class TComponent;
class TCustomForm;
class THtmlView;
class TImageList;
class TWinControl;

using THtmlRenderer = void (*)(const TControl& control, THtmlView& view);

// Registers (or replaces) the renderer of the class of that name. Returns
// true, so that a registration can initialise a static.
bool RegisterHtmlRenderer(std::string_view class_name, THtmlRenderer render);
// The renderer of the class itself or its nearest ancestor; null only for a
// class outside the control hierarchy.
THtmlRenderer FindHtmlRenderer(const TControl& control);

// The path of names the input source resolves to this component: the owner
// chain up to the form, the form's name first. A form without a name is
// left out (the path is then relative to the window that takes input). Empty
// when a component on the way has no name: the control cannot be addressed.
std::string ComponentPath(const TComponent& component);

// Text with &, <, >, " and ' escaped for HTML text and attribute values.
void AppendHtmlEscaped(std::string& out, std::string_view text);
// "#rrggbb" of a colour, system colours resolved.
std::string CssColor(TColor color);

class THtmlView {
 public:
  // `focused`: the control with the focus, marked on its element.
  explicit THtmlView(const TControl* focused = nullptr) : focused_(focused) {}

  std::string& Out() { return out_; }
  std::string Take() { return std::move(out_); }

  // Draws a visible control with its renderer; a hidden one not at all.
  void Render(const TControl& control);
  // Draws the visible child controls of a windowed control, back to front.
  void Children(const TWinControl& control);

  // Opens the element of a control at its bounds (`extra` adds classes, an
  // empty `bounds_style` omits the position, e.g. for a form's client area):
  // path, class name, font, colour (unless `paint_color` is false), enabled
  // and focus state and the hint. Close() ends it.
  void Open(const TControl& control, std::string_view extra = {}, bool paint_color = true);
  // Opens a plain element inside the current one.
  void OpenTag(std::string_view tag, std::string_view cls, std::string_view style = {});
  void Close(std::string_view tag = "div");
  // Escaped text.
  void Text(std::string_view text);
  // A caption with its accelerator marked ("&OK" underlines the O).
  void Caption(std::string_view caption);
  void Raw(std::string_view html) { out_.append(html); }
  // Escaped attribute `name="value"` inside an open tag being written.
  void Attribute(std::string_view name, std::string_view value);

  // Image `index` of a bitmap holding `count` images side by side, as an
  // inline image of that size, its transparent colour see-through unless
  // `transparent` is false; nothing for a missing or empty bitmap.
  void Glyph(const TBitmap* bitmap, int count = 1, int index = 0, bool transparent = true);
  // One image of an image list; nothing for an index outside the list.
  void ListImage(const TImageList* images, int index);

  // CSS of a font: family (with a CJK fallback), size, style and colour.
  static std::string FontCss(const TFont& font);

  bool IsFocused(const TControl& control) const { return &control == focused_; }

 private:
  std::string out_;
  const TControl* focused_;
};

// Every visible form of the screen, back to front: the others first, then
// the modal windows, the innermost last behind a shade that shows that the
// windows below it take no input.
std::string RenderScreenHtml();

}  // namespace qv

// Defines the renderer of `Class`; the body sees the control as `const
// Class& control_name` and the view as `THtmlView& view_name`.
#define QV_DEFINE_HTML(Class, control_name, view_name)                                      \
  static void QvRenderHtml##Class(const Class& control_name, ::qv::THtmlView& view_name);   \
  [[maybe_unused]] static const bool kQvHtmlRegistered##Class = ::qv::RegisterHtmlRenderer( \
      #Class, [](const ::qv::TControl& control, ::qv::THtmlView& view) {                    \
        QvRenderHtml##Class(static_cast<const Class&>(control), view);                      \
      });                                                                                   \
  static void QvRenderHtml##Class(const Class& control_name, ::qv::THtmlView& view_name)
