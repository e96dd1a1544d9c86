/*
 * Compares registry names without regard to letter case and keeps a key's values in creation
 * order, with an index for lookup. CompareNames orders the key map while FoldedName finds values,
 * and the two must agree, so both capitalise byte by byte through RusUpCase. Set and Remove keep
 * the index in step with the vector.
 */
#include "settings/registry_keys.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/code_pages.h"

namespace lumar {
namespace {

int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Byte x = RusUpCase(static_cast<Byte>(a[i]));
    const Byte y = RusUpCase(static_cast<Byte>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Names in capitals, so that names that differ in letter case alone meet in one place.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(RusUpCase(static_cast<Byte>(c)));
  return folded;
}

}  // namespace

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const {
  return CompareNames(a, b) < 0;
}

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  return CompareNames(a, b) == 0;
}

// The size test comes first because path[key.size()] must exist. For the key ...\Settings,
// ...\Settings\Font lies below it but ...\Settings2 does not.
bool IsAtOrBelow(std::string_view path, std::string_view key) {
  if (path.size() < key.size() || !RegistryNamesEqual(path.substr(0, key.size()), key)) {
    return false;
  }
  return path.size() == key.size() || path[key.size()] == '\\';
}

const RegistryValue* RegistryKey::Find(std::string_view name) const {
  const auto it = index_.find(FoldedName(name));
  return it == index_.end() ? nullptr : &values_[it->second];
}

// An existing value keeps its place and its first spelling; just type and data change.
void RegistryKey::Set(RegistryValue value) {
  const auto [it, added] = index_.try_emplace(FoldedName(value.name), values_.size());
  if (added) {
    values_.push_back(std::move(value));
    return;
  }
  values_[it->second].type = value.type;
  values_[it->second].data = std::move(value.data);
}

void RegistryKey::Remove(std::string_view name) {
  const auto it = index_.find(FoldedName(name));
  if (it == index_.end()) return;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing place 1 of three moves place 2 down to 1, so the index is rebuilt.
  index_.clear();
  for (std::size_t i = 0; i < values_.size(); ++i) index_.emplace(FoldedName(values_[i].name), i);
}

// They sort together, from `gone` on.
void RemoveKeyTree(RegistryKeys& keys, std::string_view gone) {
  for (auto it = keys.lower_bound(gone); it != keys.end();) {
    if (it->first.size() < gone.size() ||
        !RegistryNamesEqual(std::string_view(it->first).substr(0, gone.size()), gone)) {
      break;
    }
    // A sibling such as Settings2 can sort between Settings and Settings\Font, so it is stepped
    // over instead of ending the loop.
    it = IsAtOrBelow(it->first, gone) ? keys.erase(it) : std::next(it);
  }
}

}  // namespace lumar
