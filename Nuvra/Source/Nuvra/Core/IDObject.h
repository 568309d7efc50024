#pragma once

namespace nuvra::core {

// Base of everything the system addresses by an unsigned identifier instead
// of a pointer: players, territories, actors, connections.
class IDObject {
public:
    explicit IDObject(unsigned int id);
    virtual ~IDObject();

    unsigned int getID() const;
    void setID(unsigned int id);

private:
    unsigned int id;
};

}  // namespace nuvra::core
