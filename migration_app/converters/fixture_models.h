#pragma once

// Fixture models built from the description of its fixture type that a version-1 show keeps
// with every fixture, for the types that neither the fixture library nor the online library
// has. The fixture step decides when to build one and what to do when it fails.

class ConversionContext;
class FixtureModel;
class FixtureModelElement;
class Parameter;
class PatchMapEntry;

namespace Zith {
class FixtureModelElement;
class FixtureModelSpec;
class Parameter;
struct PatchMapEntry;
} // namespace Zith

namespace Converters {

// Fills the model's specification; the other fields of the model stay as they are.
void convertFixtureModelSpec(FixtureModel &model, const Zith::FixtureModelSpec &zithSpec);
// Fills a fresh element; false as soon as a parameter's function has no version-2 function,
// and the element is then incomplete.
bool convertFixtureModelElement(const ConversionContext &context,
                                const Zith::FixtureModelElement &zithElement,
                                FixtureModelElement &element);
// A parameter without its function, which keys it in the element.
Parameter convertParameter(const Zith::Parameter &zithParameter);
PatchMapEntry convertPatchMapEntry(const Zith::PatchMapEntry &zithEntry);

} // namespace Converters
