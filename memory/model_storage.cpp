/*
 * Keeps a model's arenas in one list: the front one gets the spare blocks, and adopted ones go
 * behind it.
 */
#include "memory/model_storage.hpp"

#include <utility>

namespace storage {

model_storage::model_storage(pages advice) : advice_(advice) {
  arenas_.push_back(std::make_unique<arena>(advice));
}

model_storage::~model_storage() = default;

void model_storage::set_advice(pages advice) {
  advice_ = advice;
  for (const std::unique_ptr<arena>& held : arenas_) held->set_advice(advice);
}

void model_storage::take(block spare) {
  if (!arenas_.empty()) arenas_.front()->take(std::move(spare));
}

void model_storage::adopt(model_storage&& other) {
  if (&other == this) return;
  // Reserved first, so that no push_back below can throw and leave the arenas split between the
  // two storages.
  arenas_.reserve(arenas_.size() + other.arenas_.size());
  for (std::unique_ptr<arena>& held : other.arenas_) arenas_.push_back(std::move(held));
  other.arenas_.clear();
}

}  // namespace storage
