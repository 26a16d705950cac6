#pragma once

// A JSON record as a QVariant (item data of list and combo rows that carry
// a server record). Include this header wherever such a QVariant is made or
// read; declare the type nowhere else.

#include <QMetaType>
#include <boost/json/object.hpp>

Q_DECLARE_METATYPE(boost::json::object)
