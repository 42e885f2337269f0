/*
 * Keeps a process-wide registry of dialog templates, found by number or by name, and turns dialog
 * units into pixels. Registering stores a deep copy, and finding hands out shared ownership of it,
 * so a template in use survives being replaced or unregistered. One mutex guards both maps.
 */
#include <win/dialog_template.h>

#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace winres {
namespace {

// Templates by number, and named ones by their name ignoring case, as resource
// names are found.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

struct Table {
  std::mutex mutex;
  std::map<UINT, std::shared_ptr<const DialogTemplate>> by_id;
  std::map<std::string, std::shared_ptr<const DialogTemplate>, NoCase> by_name;
};

Table& TheTable() {
  static auto* table = new Table;  // outlives static destruction: dialogs may close late
  return *table;
}

// "#123" names template 123.
bool NumberFromName(const char* name, UINT* id) {
  if (!name || name[0] != '#' || !name[1]) return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(name + 1, &end, 10);
  // The whole rest of the name must be a number from 1 to 65535: "#12a", "#0" and "#70000" are
  // refused and then looked up as ordinary names.
  if (*end || value == 0 || value > 0xFFFF) return false;
  *id = static_cast<UINT>(value);
  return true;
}

// A template with its own copies of its texts, so that a caller may register
// one built from temporary strings.
struct StoredTemplate {
  DialogTemplate t;
  // Each string has its own allocation because a short string may keep its characters inside the
  // object; if the vector held strings directly, growing it could move them and leave earlier
  // c_str() pointers dangling.
  std::vector<std::unique_ptr<std::string>> texts;

  const char* Keep(const char* text) {
    if (!text) return nullptr;
    texts.push_back(std::make_unique<std::string>(text));
    return texts.back()->c_str();
  }
};

std::shared_ptr<const DialogTemplate> DeepCopy(const DialogTemplate& source) {
  auto stored = std::make_shared<StoredTemplate>();
  // This copies the caller's pointers too, so each text field must be replaced below; a new text
  // field in the template needs its own Keep.
  stored->t = source;
  DialogTemplate& t = stored->t;
  t.name = stored->Keep(t.name);
  t.caption = stored->Keep(t.caption);
  t.font_face = stored->Keep(t.font_face);
  for (DialogItemTemplate& item : t.items) {
    item.class_name = stored->Keep(item.class_name);
    item.text = stored->Keep(item.text);
  }
  // The result points at the template but owns the whole StoredTemplate, which keeps the texts
  // alive as long as the template.
  return std::shared_ptr<const DialogTemplate>(stored, &stored->t);
}

}  // namespace

RECT DialogUnitsToPixels(const DialogUnitRect& rect, int font_points) {
  const int left = DialogUnitsToPixelsX(rect.x, font_points);
  const int top = DialogUnitsToPixelsY(rect.y, font_points);
  // The size is converted apart from the position, so equal cx gives equal pixel width at every x.
  return RECT{left, top, left + DialogUnitsToPixelsX(rect.cx, font_points),
              top + DialogUnitsToPixelsY(rect.cy, font_points)};
}

void RegisterDialogTemplate(const DialogTemplate& dialog_template) {
  auto copy = DeepCopy(dialog_template);
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  // A template with a name is stored under it alone and its id is not entered; an earlier one
  // under the same key is replaced.
  if (copy->name) {
    table.by_name[copy->name] = copy;
  } else {
    table.by_id[copy->id] = copy;
  }
}

void RegisterDialogTemplates(const std::vector<DialogTemplate>& dialog_templates) {
  for (const DialogTemplate& t : dialog_templates) RegisterDialogTemplate(t);
}

bool UnregisterDialogTemplate(UINT id) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  return table.by_id.erase(id) > 0;
}

bool UnregisterDialogTemplate(const char* name) {
  if (!name) return false;
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  return table.by_name.erase(name) > 0;
}

std::shared_ptr<const DialogTemplate> FindDialogTemplate(UINT id) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto it = table.by_id.find(id);
  return it == table.by_id.end() ? nullptr : it->second;
}

std::shared_ptr<const DialogTemplate> FindDialogTemplate(const char* name) {
  if (!name) return nullptr;
  UINT id = 0;
  // This comes before the lock because the overload by number takes the same mutex, which is not
  // recursive.
  if (NumberFromName(name, &id)) return FindDialogTemplate(id);
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto it = table.by_name.find(name);
  return it == table.by_name.end() ? nullptr : it->second;
}

}  // namespace winres
