/*
 * Tests SetPropertyByPath, which sets the property reached by a dotted path from a text and
 * returns whether it did so. The first test runs a table of paths and texts against a fresh label
 * each time, then reads the property back through the property layer. The second test shows that
 * event handlers and component links stay unbound, even when the property layer could bind the
 * same texts.
 */
#include "language/property_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/type_info.h"
#include "platform/graphics/colors.h"
#include "platform/vcl/cursors.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/label.h"

namespace ravlet {
namespace {

TEST(SetPropertyByPathTest, SetsFromTextsOrLeavesThePropertyAlone) {
  struct Case {
    const char* path;
    const char* value;
    bool result;
    // nullptr means nothing is read back: either the path does not resolve, or the value after the
    // failure is not checked.
    const char* readBack;  // the property's text afterwards
  };
  // "Color" = "255" reads back as "clRed", so a number is accepted and read back as its color
  // name. A failed case reads back the label's value from before the call, such as the alNone
  // default or the clBtnFace set below.
  const Case cases[] = {
      {"Caption", "Hello", true, "Hello"},
      {"Font.Name", "Tahoma", true, "Tahoma"},
      {"Font.Height", "-16", true, "-16"},
      {"Color", "clRed", true, "clRed"},
      {"Color", "255", true, "clRed"},
      {"Cursor", "crHandPoint", true, "crHandPoint"},
      {"Align", "  alClient ", true, "alClient"},
      {"Font.Style", " [fsBold,fsItalic] ", true, "[fsBold,fsItalic]"},
      {"Visible", "False", true, "False"},
      // Values that do not fit leave the property as it was.
      {"Align", "alSideways", false, "alNone"},
      {"Width", "wide", false, nullptr},
      {"Font.Style", "[fsShiny]", false, "[]"},
      {"Color", "clNoSuchColour", false, "clBtnFace"},
      // Paths that lead nowhere.
      {"NoSuch", "x", false, nullptr},
      {"Font.NoSuch", "x", false, nullptr},
      {"Caption.Length", "3", false, nullptr},
      {"", "x", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "=" + c.value);
    // A new label for each case keeps a failed case from seeing what an earlier case wrote.
    auto label = qv::CreateUnowned<qv::TLabel>();
    label->SetAutoSize(false);
    // A known color lets the failed Color case prove the property kept its value.
    label->SetColor(qv::clBtnFace);
    EXPECT_EQ(SetPropertyByPath(label.get(), c.path, c.value), c.result);
    if (c.readBack) {
      EXPECT_EQ(qv::GetPropValue(label.get(), c.path), c.readBack);
    }
  }
  EXPECT_FALSE(SetPropertyByPath(nullptr, "Caption", "x"));
}

// Registering Hello gives the owner form a method that the text "Hello" can name as a handler.
class TPathForm : public qv::TForm {
  QV_DECLARE_CLASS(TPathForm)
  using qv::TForm::TForm;
  void Hello(qv::TObject*) {}
};
QV_DEFINE_CLASS(TPathForm, qv::TForm, r) {
  r.Method("Hello", &TPathForm::Hello);
}

TEST(SetPropertyByPathTest, LeavesHandlersAndObjectLinksAlone) {
  auto form = qv::CreateUnowned<TPathForm>();
  // The edit is owned by the form under the name edName, so the text "edName" names a component
  // that could be found.
  auto* edit = qv::Create<qv::TEdit>(form.get());
  edit->SetName("edName");
  auto* label = qv::Create<qv::TLabel>(form.get());
  // Both texts name something the property layer could bind.
  EXPECT_FALSE(SetPropertyByPath(label, "OnClick", "Hello"));
  EXPECT_FALSE(label->OnClick.Assigned());
  EXPECT_FALSE(SetPropertyByPath(label, "FocusControl", "edName"));
  EXPECT_EQ(label->FocusControl(), nullptr);
  // The property layer itself would have bound them.
  qv::SetPropValue(label, "OnClick", "Hello");
  EXPECT_TRUE(label->OnClick.Assigned());
}

}  // namespace
}  // namespace ravlet
