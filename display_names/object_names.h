#pragma once

// The names under which the program shows the stored objects of the current project.
//
// Most follow one rule: the object's own name when it has one, else a translated kind word, a
// blank and the object's number ("Composition 4"). A name is returned exactly as stored.
// With withNumber the object's number, ": " and the text are shown ("12: Timeline 12").
//
// usedDefault (may be null) is set to true when the kind word and number were used and to
// false when the object's own name was; it is written only when the object was found.
//
// None of them fails: the id 0xFFFFFFFF, a missing object or a broken reference gives the
// empty text (or the fallback a function names). They read the objects as last committed.
// The store's own error for a database without the array passes to the caller.

#include <cstdint>

#include <QString>

#include "frelm_core/hardware.h"
#include "model/fixtures/fixture_model_element.h"

class IoMTypeKey;

namespace Quorvel {

QString getCompositionName(unsigned int id, bool *usedDefault = nullptr);
// A mask of a controller: the controller id above the low 8 bits, the mask index in them.
// "Mask" and the index + 1; empty when the controller keeps no mask of that index.
QString getContentMaskName(unsigned int maskId, bool *usedDefault = nullptr);
// "Touch Device" for a touch-panel station, else "Controller". Any variant but 3 appends
// the brand's name of the hardware type in brackets.
QString getControllerName(unsigned int id, bool withNumber, HardwareVariant variant,
                          bool *usedDefault = nullptr);
// The group numbered `group` of a DALI interface; "Group" and the group number itself.
QString getDaliGroupName(unsigned int interfaceId, unsigned int group, bool withNumber,
                         bool *usedDefault = nullptr);
QString getDaliInterfaceName(unsigned int id, bool *usedDefault = nullptr);
// Numbered by the DALI scene directory: "Scene" and the directory number + 1. A scene the
// directory does not list has no name.
QString getDaliSceneName(unsigned int id, bool *usedDefault = nullptr);
// The only name read from a database that may not be the current one (0: the current one).
QString getDynamicTextFontName(unsigned int id, bool *usedDefault = nullptr, unsigned int dbId = 0);
// 0xFFFD, 0xFFFE and 0xFFFF are the controllers, scenes and DALI rows. The number prefix
// is left off for a group numbered 0.
QString getGroupName(unsigned int id, bool withNumber, bool *usedDefault = nullptr);
QString getPixelMatrixName(unsigned int id, bool *usedDefault = nullptr);
QString getInterfaceConfigurationName(unsigned int id, bool *usedDefault = nullptr);
QString getInterfaceFontName(unsigned int id, bool *usedDefault = nullptr);
QString getInterfacePageName(unsigned int id, bool *usedDefault = nullptr);
QString getInterfacePageSwitcherName(unsigned int id, bool *usedDefault = nullptr);
// The kind word is the name of the instance's module, as stored.
QString getIoModuleInstanceName(unsigned int id, bool *usedDefault = nullptr);
// An unnamed layout that a controller uses is shown under the controller's bare name.
QString getLayoutName(unsigned int id, bool *usedDefault = nullptr);
QString getMediaClipName(unsigned int id, bool *usedDefault = nullptr);
// "A" to "D" for 0 to 3, then "Group" and the index.
QString getPlaybackGroupName(unsigned int index, bool *usedDefault = nullptr);
// "Default" for replication 0, else "Replication" and the object id.
QString getProjectReplicationName(unsigned int id, bool *usedDefault = nullptr);
QString getTimelineName(unsigned int id, bool withNumber, bool *usedDefault = nullptr);
QString getTriggerScriptName(unsigned int id, bool *usedDefault = nullptr);
QString getSceneName(unsigned int id);
// "Unnamed preset" and "Unnamed Folder" without a number.
QString getCustomPresetName(unsigned int id);
QString getFolderName(unsigned int id);
// An unnamed supply shows its type's name with typeNameFallback, else nothing (the number
// prefix then stands alone); usedDefault is true in both cases.
QString getKinetPowerSupplyName(unsigned int id, bool withNumber, bool typeNameFallback,
                                bool *usedDefault = nullptr);

// Content target type in bits 4 to 7, instance index in bits 0 to 3: "Overlay 1 [2]".
QString getContentTargetInstanceName(unsigned int id);
// The fixture's name as stored, even when empty; usedDefault is never written.
QString getFixtureName(unsigned int id, bool withNumber, bool *usedDefault = nullptr);
// The fixture's name, then " - " and the element's name when the element is found.
QString getFixtureOrFixtureElementName(unsigned int fixtureId, unsigned int elementId,
                                       bool withNumber);
// The name of the pixture's fixture model; the prefix is the pixture's number.
QString getPixtureName(unsigned int containerId, unsigned int slot, bool withNumber);
// The model's name for the patch point type; empty when the model has just one type and
// emptyWhenSingle; "Unknown" for a missing model or an unnamed type.
QString getFixtureModelPatchPointName(unsigned int modelId, PatchPointType type,
                                      bool emptyWhenSingle);
// The module configuration's name, ": " and the template's name for the type of trigger
// record; the template's name alone under an unnamed configuration. Empty when the type
// tracker, the module or its template is missing.
QString getIoModuleTriggerConditionActionName(const IoMTypeKey &key);

} // namespace Quorvel
