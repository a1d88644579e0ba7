/*
 * Reads through a fixture model or a pixture container by id. Each reader returns an empty
 * optional or a null pointer, instead of failing, when the object, slot or element is absent.
 */
#include "display_names/name_rules.h"

#include "model/fixtures/fixture_model.h"

namespace Quorvel::NameRules {

std::optional<QString> modelElementName(std::uint32_t modelId, std::uint32_t elementIndex)
{
    const Archive::ConstObjectPtr<FixtureModel> model =
        readCommitted<FixtureModel>(FixtureModel::ArrayId, modelId);
    if (!model || elementIndex >= model->elements.size())
        return std::nullopt;
    return model->elements[elementIndex].name;
}

std::optional<Pixture> pixtureIn(std::uint32_t containerId, std::uint32_t slot)
{
    // The slot is checked here because readCommitted tests only the container id.
    if (slot == NoObject)
        return std::nullopt;
    const Archive::ConstObjectPtr<PixtureContainer> container =
        readCommitted<PixtureContainer>(PixtureContainer::ArrayId, containerId);
    const Pixture *pixture = container ? container->getPixture(slot) : nullptr;
    if (!pixture)
        return std::nullopt;
    // The pixture is copied out, so the result outlives the container pointer.
    return *pixture;
}

Archive::ConstObjectPtr<FixtureModel> fixtureModelOf(const Pixture &pixture)
{
    if (pixture.modelId == Pixture::NoModel)
        return Archive::ConstObjectPtr<FixtureModel>();
    return readCommitted<FixtureModel>(FixtureModel::ArrayId, pixture.modelId);
}

} // namespace Quorvel::NameRules
