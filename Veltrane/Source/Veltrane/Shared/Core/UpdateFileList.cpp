#include "Veltrane/Shared/Core/UpdateFileList.h"

#include <boost/lexical_cast.hpp>
#include <limits>
#include <typeinfo>

#include "Nuvra/Core/StringTokenizer.h"

namespace veltrane::shared::core {

namespace {

const std::string SEPARATOR = " = ";
const std::string COMPRESSED_EXTENSION = ".gz";
const std::string FILE_LIST_VERSION = "4";

// Boost's own conversion to unsigned short overflows a signed int on some
// garbage texts; the unsigned int conversion does not, so range-check that.
unsigned short toPort(const std::string& value) {
    unsigned int port = boost::lexical_cast<unsigned int>(value);
    if (port > std::numeric_limits<unsigned short>::max()) {
        throw boost::bad_lexical_cast(typeid(std::string), typeid(unsigned short));
    }
    return static_cast<unsigned short>(port);
}

}  // namespace

UpdateFileList UpdateFileList::parse(const std::string& text) {
    UpdateFileList list;
    nuvra::core::StringTokenizer lines(text, "\n");
    while (lines.hasMoreTokens()) {
        nuvra::core::StringTokenizer pieces(lines.nextToken(), SEPARATOR);
        std::string key = pieces.nextToken();
        std::string value = pieces.nextToken();
        if (key == "Host") {
            list.host = value;
        } else if (key == "Port") {
            list.port = toPort(value);
        } else if (key == "URI") {
            list.uri = value;
        } else if (isInsideRoot(key) && isInsideRoot(getLocalPath(key))) {
            list.files[key] = boost::lexical_cast<unsigned int>(value);
        }
    }
    return list;
}

bool UpdateFileList::isInsideRoot(const std::string& path) {
    if (path.find_first_of("\\:") != std::string::npos) {
        return false;
    }
    std::string::size_type start = 0;
    while (true) {
        std::string::size_type end = path.find('/', start);
        std::string element = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (element.empty() || element == "." || element == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::string UpdateFileList::getLocalPath(const std::string& key) {
    std::string::size_type nameStart = key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1;
    std::string::size_type extensionStart = key.rfind('.');
    if (extensionStart == std::string::npos || extensionStart < nameStart ||
        key.compare(extensionStart, std::string::npos, COMPRESSED_EXTENSION) != 0) {
        return key;
    }
    return key.substr(0, extensionStart);
}

std::string UpdateFileList::getFileName(const std::string& platform) {
    return platform + "." + FILE_LIST_VERSION + ".fl";
}

}  // namespace veltrane::shared::core
