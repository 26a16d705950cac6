#pragma once

// Reading a settings file into a scratch storage (core/json/scratch_storage.h):
// for a shared file of which the reader keeps only a small part, so the
// rest never reaches the heap.

#include <boost/json/storage_ptr.hpp>
#include <string_view>

#include "core/json/scratch_storage.h"
#include "core/settings/settings_files.h"

namespace orvex::settings {

// read_json_file with the bytes and the value held in `scratch`; the value
// must not outlive it.
JsonFileRead read_json_file(const QString& path, boost::json::kind expected, const LogSink& log,
                            json::ScratchStorage& scratch);

// parse_strict over `bytes`, the value made in `storage`.
std::optional<boost::json::value> parse_strict(std::string_view bytes, QString* error, boost::json::storage_ptr storage);

}  // namespace orvex::settings
