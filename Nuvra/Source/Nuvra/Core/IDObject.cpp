/*
 * Stores one identifier per object, which setID can replace after construction.
 */
#include "Nuvra/Core/IDObject.h"

namespace nuvra::core {

IDObject::IDObject(unsigned int id) : id(id) {}

IDObject::~IDObject() = default;

unsigned int IDObject::getID() const { return id; }

void IDObject::setID(unsigned int id) { this->id = id; }

}  // namespace nuvra::core
