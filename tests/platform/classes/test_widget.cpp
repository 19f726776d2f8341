/*
 * Registers TTestWidget's published properties, events and methods with the class system, and
 * implements the widget's link and lifecycle hooks. The registration order here fixes the order of
 * the property list after the base class's properties. SetBuddy and Notification together keep the
 * Buddy link valid when either widget is freed. BeforeDestruction and Loaded write to the optional
 * journal so tests can see the order in which widgets are freed and loaded.
 */
#include "platform/classes/test_widget.h"

namespace qv::test {

QV_DEFINE_CLASS(TTestWidget, TComponent, r) {
  r.Property("Caption", &TTestWidget::Caption, &TTestWidget::SetCaption);
  r.Property("Count", &TTestWidget::Count, &TTestWidget::SetCount);
  r.Property("Gap", &TTestWidget::Gap, &TTestWidget::SetGap);
  r.Property("Letter", &TTestWidget::Letter, &TTestWidget::SetLetter);
  r.Property("Mood", &TTestWidget::Mood, &TTestWidget::SetMood);
  // Styles and Color name their type explicitly, so text is parsed as a font style set and as a
  // color.
  r.Property("Styles", &TTestWidget::Styles, &TTestWidget::SetStyles, "TFontStyles");
  r.Property("Ratio", &TTestWidget::Ratio, &TTestWidget::SetRatio);
  r.Property("Active", &TTestWidget::Active, &TTestWidget::SetActive);
  r.Property("Color", &TTestWidget::Color, &TTestWidget::SetColor, "TColor");
  // Version is registered with a getter only, which makes it read-only.
  r.Property("Version", &TTestWidget::Version);
  r.Property("Font", &TTestWidget::Font, &TTestWidget::SetFont);
  r.Property("Lines", &TTestWidget::Lines, &TTestWidget::SetLines);
  r.Property("Buddy", &TTestWidget::Buddy, &TTestWidget::SetBuddy);
  r.Event("OnPing", &TTestWidget::OnPing);
  r.Event("OnAsk", &TTestWidget::OnAsk);
  // Published methods can be found by name, as when OnPing is set from text.
  r.Method("HandlePing", &TTestWidget::HandlePing);
  r.Method("HandleAsk", &TTestWidget::HandleAsk);
}

QV_DEFINE_CLASS(TTestGadget, TTestWidget, r) {}

TTestWidget::TTestWidget(TComponent* owner) : TComponent(owner) {}

void TTestWidget::SetBuddy(TTestWidget* buddy) {
  // Drops the registration on the old buddy, so freeing it later sends no notice to this widget.
  if (buddy_ != nullptr) buddy_->RemoveFreeNotification(this);
  buddy_ = buddy;
  // Registering with the new buddy makes its Free send opRemove here, across owners.
  if (buddy_ != nullptr) buddy_->FreeNotification(this);
}

void TTestWidget::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  notices.emplace_back(component, operation);
  // Clears the link once the buddy is being removed, so Buddy never returns a freed widget.
  if (operation == opRemove && component == buddy_) buddy_ = nullptr;
}

void TTestWidget::BeforeDestruction() {
  // Logs the name, and marks whether destruction of this widget has started.
  if (journal) journal->push_back("free " + Name() + (IsDestroying() ? " (destroying)" : ""));
}

void TTestWidget::Loaded() {
  TComponent::Loaded();
  if (journal) journal->push_back("loaded " + Name());
}

}  // namespace qv::test
