// A link from script objects to the plug-in instance that made them. The browser may keep a
// script object alive, and let the page call it, long after the instance has ended; the link
// then reads as null instead of pointing at freed memory.
#pragma once

#include <memory>

namespace fp::npapi {

template <typename Instance>
class InstanceLink {
 public:
  InstanceLink() noexcept = default;
  Instance* get() const noexcept { return slot_ ? *slot_ : nullptr; }

 private:
  template <typename>
  friend class InstanceAnchor;
  explicit InstanceLink(std::shared_ptr<Instance*> slot) noexcept : slot_(std::move(slot)) {}
  std::shared_ptr<Instance*> slot_;
};

// Held by the instance; every link it handed out reads null once the anchor is cut or gone.
template <typename Instance>
class InstanceAnchor {
 public:
  explicit InstanceAnchor(Instance* instance) : slot_(std::make_shared<Instance*>(instance)) {}
  InstanceAnchor(const InstanceAnchor&) = delete;
  InstanceAnchor& operator=(const InstanceAnchor&) = delete;
  ~InstanceAnchor() { Cut(); }

  InstanceLink<Instance> Link() const noexcept { return InstanceLink<Instance>(slot_); }
  void Cut() noexcept { *slot_ = nullptr; }

 private:
  std::shared_ptr<Instance*> slot_;
};

}  // namespace fp::npapi
