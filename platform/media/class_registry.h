// Objects made by class id: the registry of the media graph's classes that
// stands in for the system's class registration. Tests can withdraw a class to
// see how callers cope when it is missing.
#pragma once

#include "platform/media/media_interfaces.h"

#include <functional>
#include <string>
#include <vector>

// Makes a new object and hands out the asked interface (a counted reference).
using ClassMaker = std::function<HRESULT(const IID& iid, void** out)>;

// How the graph may use a class when it completes a graph by itself.
enum class ClassRole { Other, Source, Splitter, Decoder, Renderer };

struct MediaClass {
    CLSID clsid{};
    std::wstring name;  // the name the graph gives a filter of this class
    ClassRole role = ClassRole::Other;
    ClassMaker make;
};

// Registers (or replaces) a class.
void RegisterMediaClass(MediaClass entry);
// A class withdrawn cannot be made until it is restored; false when unknown.
bool WithdrawMediaClass(const CLSID& clsid);
void RestoreMediaClass(const CLSID& clsid);
void RestoreAllMediaClasses();

// The classes of a role that can be made now, in registration order.
std::vector<MediaClass> AvailableMediaClasses(ClassRole role);

// REGDB_E_CLASSNOTREG for an unknown or withdrawn class, CLASS_E_NOAGGREGATION
// when an outer object is given, E_POINTER without an out pointer.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** out);

// Withdraws classes for the life of the object.
class ScopedClassWithdrawal {
public:
    explicit ScopedClassWithdrawal(std::vector<CLSID> classes);
    ~ScopedClassWithdrawal();
    ScopedClassWithdrawal(const ScopedClassWithdrawal&) = delete;
    ScopedClassWithdrawal& operator=(const ScopedClassWithdrawal&) = delete;

private:
    std::vector<CLSID> m_classes;
};
