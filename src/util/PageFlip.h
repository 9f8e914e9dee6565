// PageFlip: shows one of its pages at a time, with buttons to the next and the previous one and a
// "2 / 4" label. Each time its object is shown again it opens at the first page.
#pragma once

#include <vector>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class PageFlip : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> pages;
  engine::Ref<engine::GameObject> previousButton;  // carries a Button, not interactable on the first page
  engine::Ref<engine::GameObject> nextButton;      // not interactable on the last page
  engine::Ref<engine::Text> pageLabel;

  int page() const { return page_; }
  void NextPage();
  void PreviousPage();

  void OnEnable() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  void Show(int page);
  int page_ = 0;
};
