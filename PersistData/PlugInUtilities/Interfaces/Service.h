#pragma once

// Access to one service of the plug-in framework by its interface type:
//
//   MessageLogMgr* logs = Service<MessageLogMgr>().get();   // null when there is none
//
// An accessor caches nothing: every get() looks the service up again through the module
// manager's connection. Services that the connection does not know give null.

class AnimationServices;
class ApplicationServices;
class ConfigurationSettings;
class DataVariantFactory;
class DesktopServices;
class MessageLogMgr;
class ModelServices;
class ObjectFactory;
class PlugInManagerServices;
class SessionExplorer;
class SessionManager;
class UtilityServices;

template <typename T>
class Service
{
public:
  T* get() const;
  T* operator->() const { return get(); }
};

template <>
ApplicationServices* Service<ApplicationServices>::get() const;
template <>
UtilityServices* Service<UtilityServices>::get() const;
template <>
ModelServices* Service<ModelServices>::get() const;
template <>
AnimationServices* Service<AnimationServices>::get() const;
template <>
DesktopServices* Service<DesktopServices>::get() const;
template <>
PlugInManagerServices* Service<PlugInManagerServices>::get() const;
template <>
SessionManager* Service<SessionManager>::get() const;
template <>
ConfigurationSettings* Service<ConfigurationSettings>::get() const;
template <>
ObjectFactory* Service<ObjectFactory>::get() const;
// The factory of the application services; before they exist (and in programs without them)
// the variant factory singleton itself, so that variants work from the first moment.
template <>
DataVariantFactory* Service<DataVariantFactory>::get() const;
template <>
MessageLogMgr* Service<MessageLogMgr>::get() const;
// Throws std::logic_error when the session explorer window does not exist.
template <>
SessionExplorer* Service<SessionExplorer>::get() const;
