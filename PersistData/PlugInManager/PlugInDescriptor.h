/*
 * Declares the read-only view of a plug-in's attributes, run modes and argument lists that other
 * code gets from the manager, so that a plug-in can be listed, filtered or checked without being
 * created. Being a SessionItem, a descriptor also carries an id and a name.
 */
#pragma once

#include "SessionItem.h"

#include <map>
#include <string>
#include <vector>

class PlugInArgList;

// What the framework knows of one plug-in without an instance of it.
class PlugInDescriptor : public SessionItem
{
public:
  virtual ~PlugInDescriptor() {}

  virtual std::string getVersion() const = 0;
  virtual bool isProduction() const = 0;
  virtual std::string getCreator() const = 0;
  virtual std::string getCopyright() const = 0;
  virtual std::map<std::string, std::string> getDependencyCopyright() const = 0;
  virtual std::string getDescription() const = 0;
  virtual std::string getShortDescription() const = 0;
  virtual std::string getType() const = 0;
  virtual std::string getSubtype() const = 0;
  virtual bool areMultipleInstancesAllowed() const = 0;
  virtual bool isExecutedOnStartup() const = 0;
  virtual bool isDestroyedAfterExecute() const = 0;
  // Returned by reference, so it is good only as long as the descriptor; the text getters return
  // copies.
  virtual const std::vector<std::string>& getMenuLocations() const = 0;
  virtual bool hasAbort() const = 0;
  virtual bool hasBatchSupport() const = 0;
  virtual bool hasInteractiveSupport() const = 0;
  virtual bool hasWizardSupport() const = 0;
  // The descriptor's own lists; callers must not destroy them.
  virtual const PlugInArgList* getBatchInputArgList() const = 0;
  virtual const PlugInArgList* getInteractiveInputArgList() const = 0;
  virtual const PlugInArgList* getBatchOutputArgList() const = 0;
  virtual const PlugInArgList* getInteractiveOutputArgList() const = 0;
  virtual std::string getFileExtensions() const = 0;
  virtual bool isTestable() const = 0;
};
