/*
 * Forwards each static call to the KeyValueStore that is current at that moment, looked up anew
 * every time, so callers never hold a store that an engine's end could destroy. Without an open
 * module the calls reach one fallback in memory; StoreModule::open does not copy its values into
 * the store it opens.
 */
#include "platform/store/Store.h"

#include "platform/store/StoreModule.h"

namespace lapline {
namespace {

// Used while no engine has opened a store: plain memory, never durable.
KeyValueStore& memoryStore() {
  // Built on first use and shared by all later calls, so values written here outlast the engines
  // that come and go between.
  static KeyValueStore s;
  return s;
}

KeyValueStore& current() {
  KeyValueStore* s = StoreModule::openStore();
  return s ? *s : memoryStore();
}

}  // namespace

int Store::getInt(const std::string& key) { return current().getInt(key); }
void Store::setInt(const std::string& key, int value) { current().setInt(key, value); }
void Store::setDefaultInt(const std::string& key, int value) { current().setDefaultInt(key, value); }
void Store::raiseInt(const std::string& key, int value) { current().raiseInt(key, value); }
void Store::addInt(const std::string& key, int amount) { current().addInt(key, amount); }
std::string Store::getString(const std::string& key) { return current().getString(key); }
void Store::setString(const std::string& key, const std::string& value) { current().setString(key, value); }
bool Store::hasKey(const std::string& key) { return current().hasKey(key); }
void Store::deleteKey(const std::string& key) { current().deleteKey(key); }
void Store::deleteAll() { current().deleteAll(); }
void Store::flush() { current().flush(); }

}  // namespace lapline
