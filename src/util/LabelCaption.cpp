/*
 * Toggles the caption only on a change; an unset label counts as empty.
 */
#include "util/LabelCaption.h"

void LabelCaption::LateUpdate() {
  if (!caption) return;
  const bool shown = label && !label->text.empty();
  if (caption->activeSelf() != shown) caption->SetActive(shown);
}
