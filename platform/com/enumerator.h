// IEnumConnectionPoints and IEnumConnections over a snapshot taken when the enumerator is made.
#pragma once

#include "platform/com/object.h"

#include <ocidl.h>

#include <vector>

namespace fp::com {

namespace detail {
inline IUnknown* Referenced(IConnectionPoint* item) noexcept { return item; }
inline IUnknown* Referenced(const CONNECTDATA& item) noexcept { return item.pUnk; }
}  // namespace detail

// Holds a reference to each item and hands the caller one more for each item it fetches.
template <typename Enum, typename Item>
class SnapshotEnumerator final : public ComObject<Enum> {
 public:
  explicit SnapshotEnumerator(std::vector<Item> items, size_t position = 0)
      : items_(std::move(items)), position_(position) {
    for (const Item& item : items_) detail::Referenced(item)->AddRef();
  }
  ~SnapshotEnumerator() override {
    for (const Item& item : items_) detail::Referenced(item)->Release();
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG given = 0;
    for (; given < count && position_ < items_.size(); ++given, ++position_) {
      out[given] = items_[position_];
      detail::Referenced(out[given])->AddRef();
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const size_t left = items_.size() - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(Enum** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      auto copy = MakeObject<SnapshotEnumerator>(items_, position_);
      if (!copy) return E_OUTOFMEMORY;
      *out = copy.detach();
      return S_OK;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  std::vector<Item> items_;
  size_t position_;
};

using ConnectionPointEnumerator = SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*>;
using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, CONNECTDATA>;

}  // namespace fp::com
