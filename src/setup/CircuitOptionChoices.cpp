/*
 * Holds one selected option index per configurable circuit and converts the selection to and from
 * save file elements. reset picks the panel's frame and sizes the rows, so it has to run before
 * setSelected can take effect. Reading is static: it returns the valid records and leaves applying
 * them to the caller.
 */
#include "setup/CircuitOptionChoices.h"

namespace bvst {

void CircuitOptionChoices::reset(const QString &panelPartNumber)
{
    frame_ = CircuitOptionTable::frameForPanel(panelPartNumber);
    selected_.assign(frame_ ? static_cast<size_t>(frame_->rows) : 0u, 0);
}

int CircuitOptionChoices::selected(int circuit) const
{
    return circuit >= 1 && circuit <= rowCount() ? selected_[static_cast<size_t>(circuit - 1)] : 0;
}

void CircuitOptionChoices::setSelected(int circuit, int index)
{
    // Without a frame rowCount is 0, so the range test fails before frame_ is dereferenced. An
    // index the row does not offer leaves the old choice standing.
    if (circuit >= 1 && circuit <= rowCount() && frame_->offers(index))
        selected_[static_cast<size_t>(circuit - 1)] = index;
}

std::vector<SavedCircuitOption> CircuitOptionChoices::saved() const
{
    std::vector<SavedCircuitOption> options;
    for (int circuit = 1; circuit <= rowCount(); ++circuit)
        options.push_back({frame_->rowName(circuit), selected(circuit)});
    return options;
}

void CircuitOptionChoices::writeSection(pugi::xml_node section) const
{
    for (const SavedCircuitOption &option : saved()) {
        pugi::xml_node element = section.append_child("Option");
        element.append_attribute("ObjectName").set_value(option.objectName.toUtf8().constData());
        element.text().set(QByteArray::number(option.index).constData());
    }
}

std::vector<SavedCircuitOption> CircuitOptionChoices::readSection(const pugi::xml_node &section)
{
    std::vector<SavedCircuitOption> options;
    for (pugi::xml_node element = section.child("Option"); element; element = element.next_sibling("Option")) {
        const QString name = QString::fromUtf8(element.attribute("ObjectName").value());
        bool isNumber = false;
        const int index = QString::fromUtf8(element.text().get()).trimmed().toInt(&isNumber);
        // The number test matters because toInt gives 0 on failure, which would otherwise pass as
        // a valid option 0.
        if (isNumber && CircuitOptionTable::place(name, index).valid())
            options.push_back({name, index});
    }
    return options;
}

} // namespace bvst
