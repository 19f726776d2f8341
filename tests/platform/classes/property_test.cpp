/*
 * Tests reading and writing published properties of TTestWidget by name, as text, through typed
 * accessors and through property info. A fixture builds a form owning two widgets, so name lookups
 * such as Buddy and event handlers can be resolved among the form's components and published
 * methods. The tests check how each kind of value is parsed and printed, which errors bad names
 * and bad values raise, and that a failed write leaves the property unchanged. Set and enumeration
 * helpers, color identifiers, event method references and the order of the property list are
 * covered as well.
 */
#include <gtest/gtest.h>

#include "platform/classes/test_widget.h"
#include "platform/classes/type_info.h"

namespace qv::test {
namespace {

// Gives every test a form that owns two named widgets. Widget is the one whose properties are read
// and written, and Other is a component Buddy can be set to.
class PropertyTest : public ::testing::Test {
 protected:
  PropertyTest() {
    form = CreateUnowned<TTestWidget>();
    form->SetName("Form");
    widget = Create<TTestWidget>(form.get());
    widget->SetName("Widget");
    other = Create<TTestWidget>(form.get());
    other->SetName("Other");
  }
  // The form is held by its holder. The widgets are owned by the form and freed with it.
  TComponentPtr<TTestWidget> form;
  TTestWidget* widget;
  TTestWidget* other;
};

// Each case writes a text to a property path and reads it back. Paths ignore case and may go
// through a sub-object, as in Font.Name.
TEST_F(PropertyTest, EveryKindReadsAndWritesAsText) {
  struct Case {
    const char* path;
    const char* written;
    const char* read_back;
  };
  // Numbers and enumeration names are trimmed, while strings keep their spaces. $1F is
  // hexadecimal, giving 31. Enumerations read back in their declared spelling. Sets are written
  // with or without brackets and read back bracketed with no spaces. A color without an identifier
  // reads back as its decimal value, so $00123456 gives 1193046. Buddy is found among the owner's
  // components by name, ignoring case.
  const Case cases[] = {
      {"Caption", "选择间距编号", "选择间距编号"},
      {"CAPTION", " padded ", " padded "},
      {"Count", " 42", "42"},
      {"Count", "$1F", "31"},
      {"Gap", "255", "255"},
      {"Letter", "Z", "Z"},
      {"Letter", "#9", "#9"},
      {"Mood", " tmAngry ", "tmAngry"},
      {"mood", "TMHAPPY", "tmHappy"},
      {"Styles", "[fsBold, fsUnderline]", "[fsBold,fsUnderline]"},
      {"Styles", "fsItalic", "[fsItalic]"},
      {"Styles", "[]", "[]"},
      {"Ratio", "2.25", "2.25"},
      {"Active", "false", "False"},
      {"Color", "clRed", "clRed"},
      {"Color", "clBtnFace", "clBtnFace"},
      {"Color", "$00123456", "1193046"},
      {"Font.Name", "Tahoma", "Tahoma"},
      {"font.charset", "134", "GB2312_CHARSET"},
      {"Font.Style", "[fsBold]", "[fsBold]"},
      {"Font.Size", "9", "9"},
      {"Lines", "a\r\nb", "a\r\nb\r\n"},
      {"Buddy", "other", "Other"},
      {"Buddy", "", ""},
      {"OnPing", "HandlePing", "HandlePing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetPropValue(widget, c.path, c.written);
    EXPECT_EQ(GetPropValue(widget, c.path), c.read_back);
  }
  // Setting Font.Size to 9 gives a height of -12, as checked here.
  EXPECT_EQ(widget->Font()->Height(), -12);
  EXPECT_EQ(widget->Color(), 0x123456);
}

// Every write below must fail. The checks after the loop confirm that the earlier values set here
// survive.
TEST_F(PropertyTest, BadNamesAndValuesRaiseAndLeaveThePropertyAlone) {
  widget->SetCount(5);
  widget->SetMood(tmHappy);
  struct Case {
    const char* path;
    const char* text;
    bool unknown_property;  // else: a value that does not fit
  };
  // Unknown names, a path through a non-object such as Count.Name, an empty path and the read-only
  // Version raise EPropertyError. Text that cannot become the property's value raises
  // EPropertyConvertError. Examples are an int overflow, a byte outside 0..255, a number given for
  // an enumeration, a comma as decimal sign, an unknown component or handler, and HandleAsk, whose
  // shape does not fit OnPing.
  const Case cases[] = {
      {"Nothing", "1", true},
      {"Font.Nothing", "1", true},
      {"Count.Name", "1", true},
      {"", "1", true},
      {"Version", "8", true},
      {"Count", "abc", false},
      {"Count", "99999999999", false},
      {"Gap", "256", false},
      {"Gap", "-1", false},
      {"Mood", "tmBored", false},
      {"Mood", "1", false},
      {"Styles", "[fsNone]", false},
      {"Styles", "[fsBold", false},
      {"Ratio", "1,5", false},
      {"Letter", "ab", false},
      {"Color", "clNoSuch", false},
      {"Buddy", "Nobody", false},
      {"OnPing", "NoHandler", false},
      {"OnPing", "HandleAsk", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.text);
    if (c.unknown_property) {
      EXPECT_THROW(SetPropValue(widget, c.path, c.text), EPropertyError);
    } else {
      EXPECT_THROW(SetPropValue(widget, c.path, c.text), EPropertyConvertError);
    }
  }
  EXPECT_EQ(widget->Count(), 5);
  EXPECT_EQ(widget->Mood(), tmHappy);
  EXPECT_FALSE(widget->OnPing.Assigned());
}

// Typed accessors check the property kind. A wrong kind or an out-of-range ordinal is a conversion
// error, while a read-only target is a property error.
TEST_F(PropertyTest, TypedAccessChecksTheKind) {
  EXPECT_EQ(GetOrdProp(widget, "Mood"), tmCalm);
  SetOrdProp(widget, "Mood", tmAngry);
  EXPECT_EQ(GetEnumProp(widget, "Mood"), "tmAngry");
  // TTestMood has three identifiers, so only ordinals 0 to 2 fit and 3 is refused.
  EXPECT_THROW(SetOrdProp(widget, "Mood", 3), EPropertyConvertError);
  EXPECT_THROW(GetStrProp(widget, "Count"), EPropertyConvertError);
  EXPECT_THROW(SetStrProp(widget, "Version", "x"), EPropertyError);
  EXPECT_EQ(GetObjectProp(widget, "Font"), widget->Font());
  // Buddy takes a TTestWidget, so a TFont is refused even though it is an object.
  EXPECT_THROW(SetObjectProp(widget, "Buddy", widget->Font()), EPropertyConvertError);
  SetObjectProp(widget, "Buddy", other);
  EXPECT_EQ(widget->Buddy(), other);
  EXPECT_EQ(GetStringsProp(widget, "Lines"), widget->Lines());
  EXPECT_DOUBLE_EQ(GetFloatProp(widget, "Ratio"), 0.5);

  const TPropInfo* mood = GetPropInfo(widget, "mood");
  ASSERT_NE(mood, nullptr);
  EXPECT_EQ(mood->Kind, tkEnumeration);
  EXPECT_EQ(mood->TypeName(), "TTestMood");
  EXPECT_EQ(mood->EnumType->Identifiers().size(), 3u);
  // The info for a path through a sub-object describes the property at the end of the path.
  EXPECT_EQ(GetPropInfo(widget, "Font.Charset")->TypeName(), "TFontCharset");
  EXPECT_EQ(GetPropInfo(widget, "Font")->TypeName(), "TFont");
  EXPECT_EQ(GetPropInfo(widget, "Active")->TypeName(), "Boolean");
  EXPECT_EQ(GetPropInfo(widget, "OnAsk")->TypeName(), "TCloseQueryEvent");
  EXPECT_FALSE(IsPublishedProp(widget, "Font.Nothing"));
  // A null instance has no published properties. Reading from one raises instead of returning
  // empty text.
  EXPECT_FALSE(IsPublishedProp(nullptr, "Caption"));
  EXPECT_THROW(GetPropValue(nullptr, "Caption"), EPropertyError);
}

TEST_F(PropertyTest, SetsAndEnumerationsByIdentifier) {
  const TEnumTypeInfo& styles = EnumTypeInfo<TFontStyle>();
  EXPECT_EQ(SetToString(styles, TFontStyles{fsBold, fsStrikeOut}.Bits()), "[fsBold,fsStrikeOut]");
  // With brackets turned off, an empty set prints as an empty string.
  EXPECT_EQ(SetToString(styles, 0, false), "");
  // Identifiers may carry spaces around them and may appear in any order.
  EXPECT_EQ(StringToSet(styles, " fsItalic ,fsBold"), TFontStyles({fsBold, fsItalic}).Bits());
  EXPECT_EQ(GetEnumValue(EnumTypeInfo<TTestMood>(), "TMANGRY"), tmAngry);
  // An unknown identifier gives -1 rather than raising.
  EXPECT_EQ(GetEnumValue(EnumTypeInfo<TTestMood>(), "tmBored"), -1);
  EXPECT_EQ(GetEnumName(BooleanTypeInfo(), 1), "True");
}

// Color identifiers map to fixed values in both directions. A value without an identifier prints
// as $ followed by eight hex digits.
TEST(ColorIdents, KeepTheOriginalValues) {
  struct Case {
    const char* ident;
    TColor value;
  };
  const Case cases[] = {{"clRed", 0x0000FF},
                        {"clBlue", 0xFF0000},
                        {"clWindow", static_cast<TColor>(0x80000005)},
                        {"clBtnFace", -2147483633},
                        {"clWindowText", static_cast<TColor>(0x80000008)},
                        {"clInfoBk", static_cast<TColor>(0x80000018)},
                        {"clNone", 0x1FFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    EXPECT_EQ(StringToColor(c.ident), c.value);
    EXPECT_EQ(ColorToString(c.value), c.ident);
  }
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  // ColorToRGB turns the clWindow system color into clWhite.
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_THROW(StringToColor("reddish"), EConvertError);
}

TEST_F(PropertyTest, EventsAreMethodReferencesThatCompareAndCall) {
  // A handler named in a text is found among the owner's published operations.
  SetPropValue(widget, "OnPing", "HandlePing");
  ASSERT_TRUE(widget->OnPing.Assigned());
  // The handler's data is the form, because the handler was looked up among the owner's methods.
  EXPECT_EQ(widget->OnPing.Data(), form.get());
  widget->OnPing(widget);
  ASSERT_EQ(form->pings.size(), 1u);
  EXPECT_EQ(form->pings[0], widget);

  // The same operation of the same object compares equal however it was made.
  const TNotifyEvent direct(form.get(), &TTestWidget::HandlePing);
  EXPECT_TRUE(widget->OnPing == direct);
  // The same method on a different object is a different reference.
  EXPECT_FALSE(widget->OnPing == TNotifyEvent(other, &TTestWidget::HandlePing));

  // Stored, replaced by another handler and called again through the property layer.
  const TMethod saved = GetMethodProp(widget, "OnPing");
  int calls = 0;
  widget->OnPing = [&](TObject*) { ++calls; };
  // A lambda has no published method name, so the property reads as empty text.
  EXPECT_EQ(GetPropValue(widget, "OnPing"), "");
  widget->OnPing(widget);
  // The saved reference still calls the form's HandlePing. That is why pings grows to 2 while the
  // lambda counts 1.
  CallMethod<TObject*>(saved, widget);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(form->pings.size(), 2u);
  SetMethodProp(widget, "OnPing", saved);
  EXPECT_TRUE(widget->OnPing == direct);

  // A var argument comes back changed; a handler of another shape is refused.
  SetMethodProp(widget, "OnAsk", form->FindMethod("HandleAsk"));
  bool allow = true;
  widget->OnAsk(widget, allow);
  EXPECT_FALSE(allow);
  // HandlePing's shape does not fit a TCloseQueryEvent. Calling OnAsk's reference as a
  // one-argument notify call raises EInvalidCast.
  EXPECT_THROW(SetMethodProp(widget, "OnAsk", saved), EPropertyConvertError);
  EXPECT_THROW(CallMethod<TObject*>(GetMethodProp(widget, "OnAsk"), widget), EInvalidCast);

  SetPropValue(widget, "OnPing", "");
  EXPECT_FALSE(widget->OnPing.Assigned());
  // Calling an unassigned event does nothing. pings is not checked again, but no exception is
  // expected.
  widget->OnPing(widget);
  // MethodAddress looks names up without regard to case, and MethodName gives back the registered
  // spelling.
  EXPECT_EQ(form->MethodName(form->MethodAddress("handleping")), "HandlePing");
  EXPECT_EQ(form->MethodAddress("Nothing"), nullptr);
}

// Properties of TComponent come first, then TTestWidget's in the order they were registered.
TEST_F(PropertyTest, PropertyListKeepsTheDeclaredOrderBaseFirst) {
  std::vector<std::string> names;
  for (const TPropInfo* prop : GetPropList(widget)) names.push_back(prop->Name);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "Name");
  EXPECT_EQ(names[1], "Tag");
  EXPECT_EQ(names[2], "Caption");
}

}  // namespace
}  // namespace qv::test
