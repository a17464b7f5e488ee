#pragma once

#include "support/result.h"

#include <functional>
#include <string>
#include <vector>

namespace qm::shell {

struct TrayItem {
  enum class Kind { Normal, Check, Separator };
  std::string id;
  std::string label;
  Kind kind = Kind::Normal;
  bool checked = false;
  bool enabled = true;
};

using TrayClickHandler = std::function<void(const std::string& item_id)>;

// The status-bar icon with its menu. Any thread; clicks arrive on the main thread.
class Tray {
 public:
  virtual ~Tray() = default;
  virtual Status create(const std::string& icon_id, const std::string& tooltip,
                        const std::vector<TrayItem>& items, TrayClickHandler on_click) = 0;
  virtual Status set_label(const std::string& item_id, const std::string& label) = 0;
  virtual Status set_checked(const std::string& item_id, bool checked) = 0;
};

}  // namespace qm::shell
