/*
 * Exercises the component model through TTestWidget: ownership trees and the order in which an
 * owner frees what it owns, case-insensitive lookup and name rules, insert and remove notices to
 * owners and siblings, free notifications between components of different owners, and holders that
 * empty themselves. The tests also cover moving a component between owners, loading and designing
 * flags that pass down the tree, and class names and properties inherited along the class chain.
 * Each test builds its tree with CreateUnowned for the root, and NewWidget or Create for children
 * owned by it.
 */
#include "platform/classes/component.h"

#include <gtest/gtest.h>

#include "platform/classes/test_widget.h"

namespace qv::test {
namespace {

// Creates a widget owned by owner and names it. The optional journal lets a test record when the
// widget frees or loads.
TTestWidget* NewWidget(TComponent* owner, const std::string& name,
                       std::vector<std::string>* journal = nullptr) {
  TTestWidget* widget = Create<TTestWidget>(owner);
  widget->SetName(name);
  widget->journal = journal;
  return widget;
}

// The expected journal shows that each widget logs from BeforeDestruction with IsDestroying
// already true. Root logs first, then its children in reverse creation order (B before A), and
// each child logs before its own children (A before A1).
TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst) {
  std::vector<std::string> journal;
  {
    // The holder frees the root when the block ends. That is what writes the journal checked
    // below.
    auto root = CreateUnowned<TTestWidget>();
    root->SetName("Root");
    root->journal = &journal;
    TTestWidget* a = NewWidget(root.get(), "A", &journal);
    NewWidget(a, "A1", &journal);
    NewWidget(root.get(), "B", &journal);
    ASSERT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->Components(0), a);
    EXPECT_EQ(a->Owner(), root.get());
  }
  // A1 comes last because A frees its own components only after A has logged.
  const std::vector<std::string> expected = {"free Root (destroying)", "free B (destroying)",
                                             "free A (destroying)", "free A1 (destroying)"};
  EXPECT_EQ(journal, expected);
}

// FindComponent matches names without regard to case. An empty name never matches, even though
// empty names are allowed.
TEST(Component, FindComponentIgnoresCaseAndNamesAreChecked) {
  auto root = CreateUnowned<TTestWidget>();
  TTestWidget* edit = NewWidget(root.get(), "edBegin");
  EXPECT_EQ(root->FindComponent("EDBEGIN"), edit);
  EXPECT_EQ(root->FindComponentAs<TTestWidget>("edbegin"), edit);
  EXPECT_EQ(root->FindComponent("edFinal"), nullptr);
  EXPECT_EQ(root->FindComponent(""), nullptr);

  TTestWidget* other = NewWidget(root.get(), "edFinal");
  struct Case {
    const char* name;
    bool valid;
  };
  // EDBEGIN is refused because it equals edBegin ignoring case within the same owner. Names must
  // not start with a digit or hold spaces or non-ASCII letters. The empty name and a widget's own
  // current name are accepted.
  const Case cases[] = {{"EDBEGIN", false}, {"1st", false}, {"a b", false},   {"选择", false},
                        {"_x9", true},      {"", true},     {"edFinal", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.valid) {
      EXPECT_NO_THROW(other->SetName(c.name));
    } else {
      EXPECT_THROW(other->SetName(c.name), EComponentError);
    }
  }
  // Only one or two components exist, so index 5 is out of range and raises a list error.
  EXPECT_THROW(root->Components(5), EListError);
}

// Each insertion notifies the owner and the components already owned. Freeing a component sends
// opRemove the same way.
TEST(Component, OwnerAndSiblingsHearOfInsertAndRemove) {
  auto root = CreateUnowned<TTestWidget>();
  TTestWidget* first = NewWidget(root.get(), "First");
  TTestWidget* second = NewWidget(root.get(), "Second");
  ASSERT_FALSE(root->notices.empty());
  EXPECT_EQ(root->notices.back(), std::make_pair(static_cast<TComponent*>(second), opInsert));
  EXPECT_EQ(first->notices.back(), std::make_pair(static_cast<TComponent*>(second), opInsert));

  // Free takes the component out of its owner before the owner's count is read.
  second->Free();
  EXPECT_EQ(root->ComponentCount(), 1);
  EXPECT_EQ(root->notices.back(), std::make_pair(static_cast<TComponent*>(second), opRemove));
  EXPECT_EQ(first->notices.back(), std::make_pair(static_cast<TComponent*>(second), opRemove));
}

// SetBuddy registers a free notification, so a link across different owners is cleared when the
// linked widget is freed.
TEST(Component, FreeNotificationClearsLinksAcrossOwners) {
  auto form1 = CreateUnowned<TTestWidget>();
  auto form2 = CreateUnowned<TTestWidget>();
  TTestWidget* label = NewWidget(form1.get(), "Label");
  TTestWidget* edit = NewWidget(form2.get(), "Edit");
  label->SetBuddy(edit);
  // Freeing edit sends opRemove to label, and TTestWidget::Notification clears buddy_ in response.
  edit->Free();
  EXPECT_EQ(label->Buddy(), nullptr);

  // The link works both ways: freeing the label leaves no stale entry behind.
  TTestWidget* edit2 = NewWidget(form2.get(), "Edit2");
  label->SetBuddy(edit2);
  // label is freed while still linked. edit2 must not notify it later, so label's entry has to
  // leave edit2's notification list.
  label->Free();
  edit2->Free();
  EXPECT_EQ(form1->ComponentCount(), 0);
  EXPECT_EQ(form2->ComponentCount(), 0);
}

// A component freed through Free empties the TComponentPtr that held it, so the holder does not
// free it a second time.
TEST(Component, HolderEmptiesWhenTheComponentFreesItself) {
  auto widget = CreateUnowned<TTestWidget>();
  ASSERT_TRUE(widget);
  widget->Free();
  EXPECT_FALSE(widget);
  EXPECT_EQ(widget.get(), nullptr);
}

TEST(Component, OwnershipMovesWithInsertAndRemove) {
  auto root = CreateUnowned<TTestWidget>();
  TTestWidget* child = NewWidget(root.get(), "Child");
  // RemoveComponent hands ownership to the returned holder and clears the child's owner.
  TComponentPtr<TComponent> held = root->RemoveComponent(child);
  EXPECT_EQ(child->Owner(), nullptr);
  EXPECT_EQ(root->ComponentCount(), 0);
  EXPECT_EQ(held.get(), child);

  auto other = CreateUnowned<TTestWidget>();
  NewWidget(other.get(), "Child");
  // other already owns a component named Child, so the insert is refused and held keeps the child.
  EXPECT_THROW(other->InsertComponent(std::move(held)), EComponentError);
  ASSERT_TRUE(held);
  // On success the holder is moved from and left empty. root owns the child again.
  root->InsertComponent(std::move(held));
  EXPECT_FALSE(held);
  EXPECT_EQ(child->Owner(), root.get());
  EXPECT_EQ(root->FindComponent("child"), child);
}

// Loading flags pass down the whole tree, and EndLoading calls Loaded from the root down to its
// grandchildren.
TEST(Component, LoadingEndsRootFirstAndDesigningFollowsTheOwner) {
  std::vector<std::string> journal;
  auto root = CreateUnowned<TTestWidget>();
  root->SetName("Root");
  root->journal = &journal;
  TTestWidget* a = NewWidget(root.get(), "A", &journal);
  TTestWidget* a1 = NewWidget(a, "A1", &journal);
  // a1 is two levels below root, yet it reports IsLoading too.
  root->BeginLoading();
  EXPECT_TRUE(a1->IsLoading());
  root->EndLoading();
  EXPECT_FALSE(a1->IsLoading());
  const std::vector<std::string> expected = {"loaded Root", "loaded A", "loaded A1"};
  EXPECT_EQ(journal, expected);
  journal.clear();
  // Journals are detached so that the frees at the end of the test add nothing.
  root->journal = nullptr;
  a->journal = nullptr;
  a1->journal = nullptr;

  // Designing passes down the tree, and a component created later under a designing owner starts
  // out designing.
  root->SetDesigning(true);
  EXPECT_TRUE(a1->IsDesigning());
  EXPECT_TRUE(Create<TTestWidget>(a)->IsDesigning());
}

TEST(Component, ClassNamesFollowTheClassChain) {
  auto gadget = CreateUnowned<TTestGadget>();
  EXPECT_EQ(gadget->ClassName(), "TTestGadget");
  // InheritsFrom compares class names without regard to case.
  EXPECT_TRUE(gadget->InheritsFrom("ttestwidget"));
  EXPECT_FALSE(gadget->InheritsFrom("TFont"));
  const std::vector<std::string> below = {"TTestWidget", "TTestGadget"};
  // ClassNamesBelow lists the classes after the named one, from the base class down to the gadget.
  EXPECT_EQ(gadget->ClassInfo().ClassNamesBelow("TComponent"), below);
  const std::vector<std::string> whole = {"TObject", "TPersistent", "TComponent", "TTestWidget",
                                          "TTestGadget"};
  // TForm is not in the chain, so the whole chain from TObject is returned.
  EXPECT_EQ(gadget->ClassInfo().ClassNamesBelow("TForm"), whole);
  // Properties are inherited along the chain.
  EXPECT_NE(gadget->ClassInfo().FindProperty("caption"), nullptr);
}

}  // namespace
}  // namespace qv::test
