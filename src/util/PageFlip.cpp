/*
 * Shows one page at a time. Buttons and activation all go through Show, which keeps the page
 * index, active page, buttons and label in step.
 */
#include "util/PageFlip.h"

#include <algorithm>
#include <string>

void PageFlip::Show(int page) {
  const int count = static_cast<int>(pages.size());
  // With no pages count - 1 is -1 and is raised to 0, keeping the clamp's bounds in order; of
  // three pages, index 5 becomes 2.
  page_ = std::clamp(page, 0, std::max(0, count - 1));
  for (int i = 0; i < count; ++i)
    if (pages[static_cast<std::size_t>(i)]) pages[static_cast<std::size_t>(i)]->SetActive(i == page_);
  auto interactable = [](engine::GameObject* o, bool on) {
    if (auto* b = o ? o->GetComponent<engine::Button>() : nullptr) b->interactable = on;
  };
  interactable(previousButton.get(), page_ > 0);
  interactable(nextButton.get(), page_ + 1 < count);
  // Counts from one for the reader; an empty list reads "1 / 1".
  if (pageLabel) pageLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(std::max(1, count));
}

// Stepping past either end is held by the clamp in Show.
void PageFlip::NextPage() { Show(page_ + 1); }
void PageFlip::PreviousPage() { Show(page_ - 1); }
void PageFlip::OnEnable() { Show(0); }

std::span<const engine::Operation> PageFlip::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&PageFlip::NextPage>("NextPage"),
      engine::Op<&PageFlip::PreviousPage>("PreviousPage"),
  };
  return ops;
}
