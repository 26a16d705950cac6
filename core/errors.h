#pragma once

#include <stdexcept>
#include <string>

namespace orvex {

// A failure whose text is meant for the user (shown in a box or the log).
class OrvexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value in a server message or a stored file did not have the kind a
// reader asked for (see json_read.h).
class ConversionError : public OrvexError {
public:
    using OrvexError::OrvexError;
};

// Damaged or unreadable stored data (asset pack, protected blob, ...).
class DataError : public OrvexError {
public:
    using OrvexError::OrvexError;
};

}  // namespace orvex
