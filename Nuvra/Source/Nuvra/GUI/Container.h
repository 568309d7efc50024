#pragma once

#include <list>
#include <vector>

#include "Nuvra/GUI/Component.h"

namespace nuvra::gui {

// A component with an ordered list of children: the first is the back-most,
// the last the front-most, and kept-on-top children always lie after all
// others. Input goes to the shown, enabled, on-screen children from the
// front-most backwards until one consumes it; drawing goes from the back-most
// forwards; absolute positions flow down to every descendant. Both walks go
// over a copy of the children and pass over those that left meanwhile, so a
// child's handler may remove or delete its siblings. A container only links
// its children: it never creates or deletes them, and when it goes first they
// are left without a parent.
class Container : public Component {
public:
    Container(const core::Vector& position, const core::Vector& size);
    ~Container() override;

    // The result of the child that consumed the event, else blockingInput.
    bool handleInput() override;
    // Children that are shown or still fading out, and on screen.
    void render() override;
    bool isOnScreen() const override;
    // Also of every descendant.
    void updateAbsolutePosition() override;

    // Takes the child from its old parent first; it goes in front of the
    // normal children (of all children when kept on top).
    virtual void add(Component* component);
    // A normal child goes behind all others, a kept-on-top child behind the
    // other kept-on-top ones.
    virtual void sendChildToBack(Component* component);
    // A normal child goes in front of the normal children, a kept-on-top child in front of all.
    virtual void bringChildToFront(Component* component);
    // The children lose their parent but keep their absolute positions, and
    // stop interacting (Component::stopInteraction).
    virtual void removeAll();
    // The absolute position of the child becomes its relative one, and it
    // stops interacting; a stranger is ignored.
    virtual void remove(Component* component);
    virtual unsigned int getComponentCount() const;
    // Whether the root, having brought a child of this to the front, goes on
    // to bring this container to the front of its own siblings.
    virtual bool propagatesBringToFront() const;
    virtual void setPropagatesBringToFront(bool value);
    // A never culled container counts as on screen wherever it is.
    virtual void setNeverCulled(bool value);

protected:
    using ComponentList = std::list<Component*>;

    // The children in drawing order, not owned.
    ComponentList components;
    bool propagatingBringToFront = true;
    bool neverCulled = false;

private:
    // The children as they are, for a walk; front-most first or back-most first.
    std::vector<Component*> copyChildren(bool frontFirst) const;
    // Whether the child left since the walk that counted removalsBefore began.
    bool hasLeft(const Component* child, unsigned int removalsBefore) const;
    // Takes the child out without letting it stop interacting, as add does when it moves one.
    void unlink(ComponentList::iterator entry);

    // Before the first kept-on-top child, or at the end for a kept-on-top one.
    void insertInFront(Component* component);
    // Before the first kept-on-top child, or at the end when there is none.
    void insertBeforeKeptOnTop(Component* component);
    ComponentList::iterator find(Component* component);

    // Counts the children taken out, so that a walk looks its next child up
    // again only when one left meanwhile.
    unsigned int removals = 0;
};

}  // namespace nuvra::gui
