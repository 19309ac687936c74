// escaped(): a text as the XML listings (machine information, software
// lists) write it, a null text as an empty one.
#ifndef KIRO_FRONTEND_XML_LISTING_H
#define KIRO_FRONTEND_XML_LISTING_H

#include "util/xml.h"

#include <string>

namespace xml_listing {

inline std::string escaped(const char *text)
{
	return util::xml::normalize_string(text ? text : "");
}

inline std::string escaped(const std::string &text)
{
	return util::xml::normalize_string(text.c_str());
}

} // namespace xml_listing

#endif // KIRO_FRONTEND_XML_LISTING_H
