// Run-time class information: every framework object can tell its class, test
// whether it derives from another, and classes declared creatable can be made
// from their class record (the document template makes documents, frames and
// views that way).
#pragma once

#include <win/base_types.h>

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when the class is not creatable.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

  static const CRuntimeClass classCObject;
  static const CRuntimeClass* GetThisClass() { return &classCObject; }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  static const CRuntimeClass* GetThisClass() {  \
    return &class##class_name;                  \
  }                                             \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define SCANDESK_IMPLEMENT_RUNTIMECLASS(class_name, base_name, create)                                    \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                       0xFFFF, create, RUNTIME_CLASS(base_name)};         \
  const CRuntimeClass* class_name::GetRuntimeClass() const {                                              \
    return RUNTIME_CLASS(class_name);                                                                     \
  }

#define IMPLEMENT_DYNAMIC(class_name, base_name) \
  SCANDESK_IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_name) \
  CObject* class_name::CreateObject() {            \
    return new class_name;                         \
  }                                                \
  SCANDESK_IMPLEMENT_RUNTIMECLASS(class_name, base_name, class_name::CreateObject)

// The object as the given class when it is one (by its run-time class), else null.
template <class T>
T* AfxDynamicDownCast(CObject* object) {
  return (object && object->IsKindOf(T::GetThisClass())) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (AfxDynamicDownCast<class_name>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
