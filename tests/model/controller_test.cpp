/*
 * Tests Controller, whose settings depend on its HardwareType. The areas covered are type changes
 * through setType, typed accessors that store a value only on types having the setting, serial
 * ports and GPIO inputs, serial numbers, patch capacities, content masks, and the binary stream at
 * the current version and in older per-version layouts. The transition tests are driven by a
 * TransitionCase table and the accessor tests by an Accessor table built with the ACCESSOR macro.
 * The old-archive tests write streams field by field with oldController and writeOldBlock, then
 * check which fields were read and which fell back to defaults. sampleController reuses the
 * Accessor table, so the stream round trip touches every typed setting a type has.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "frelm_core/stream_containers.h"
#include "model/hardware/controller.h"

#include "../frelm_core/byte_compare.h"
#include "model_test_support.h"

using namespace ModelTest;

namespace {

// Default-constructs and then sets the type, so the result carries the defaults that setType
// applies when leaving the unknown type.
Controller controllerOf(HardwareType type)
{
    Controller c;
    c.setType(type);
    return c;
}

bool allInputsAreDefault(const Controller &c)
{
    for (std::uint32_t i = 0; i < Controller::GpioPortCount; ++i) {
        const PortConfig &port = c.getInputPortConfig(i);
        // An input is at its default only when its type is 2, its low threshold 0 and its high
        // threshold 50; any other input fails the whole check.
        if (port.type != 2 || port.lowThreshold != 0 || port.highThreshold != 50)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Type changes

TEST(ControllerSetType, ANewControllerTakesItsTypesDefaults)
{
    Controller c;
    EXPECT_EQ(HardwareType_Unknown, c.getType());
    // Before a type is set, the capacity is 512 and auxiliaryMode is 2.
    EXPECT_EQ(512u, c.patchCapacity);
    EXPECT_EQ(2u, c.auxiliaryMode);

    // Giving a new controller the GRD type replaces the capacity with the GRD default 1024 and
    // resets the inputs and the GRD settings.
    c.setType(HardwareType_GRD);
    EXPECT_EQ(1024u, c.patchCapacity);
    EXPECT_TRUE(allInputsAreDefault(c));
    EXPECT_EQ(1, c.getDmxRefresh());
    EXPECT_EQ(SerialMode(1), c.getSerialMode());
    EXPECT_EQ(0xFFFFFFFFu, c.getProxiedWnbId());
    EXPECT_EQ(0xFFFF, c.getDmxInUniverse());
    EXPECT_EQ(0, c.getEdmxThru2Source());
    EXPECT_EQ(0xFFFF, c.getEdmxThru2Universe());

    // Setting the type it has changes nothing.
    c.patchCapacity = 2048;
    c.setIpAddress(0x0A000005u);
    c.setGpioPortType(0, 0);
    c.setType(HardwareType_GRD);
    EXPECT_EQ(2048u, c.patchCapacity);
    EXPECT_EQ(0x0A000005u, c.getIpAddress());
    EXPECT_EQ(0, c.getInputPortConfig(0).type);
}

// One type change: start from controllerOf(from), let configure set values under that type, switch
// to `to`, then let check assert what survived.
struct TransitionCase
{
    const char *name;
    HardwareType from;
    std::function<void(Controller &)> configure;
    HardwareType to;
    std::function<void(const Controller &)> check;
};

// gtest prints the parameter through this, so a failure shows the case name.
void PrintTo(const TransitionCase &c, std::ostream *os)
{
    *os << c.name;
}

class ControllerTransition : public ::testing::TestWithParam<TransitionCase>
{};

TEST_P(ControllerTransition, CarriesWhatBothTypesShare)
{
    Controller c = controllerOf(GetParam().from);
    // configure runs while the controller still has the starting type, so setters for settings
    // that type lacks change nothing.
    GetParam().configure(c);
    c.setType(GetParam().to);
    EXPECT_EQ(GetParam().to, c.getType());
    GetParam().check(c);
}

// Sets WNB settings away from their defaults, plus one input type and the capacity, so each check
// can see which values survive a type change.
void configureWnb(Controller &c)
{
    c.setIPAliasEnabled(true);
    c.setIpAddress(0xC0A80102u);
    c.setSubnetMask(0xFFFF0000u);
    c.setDmxInSource(2);
    c.setDmxInUniverse(9);
    c.setGpioHeldTimeout(11);
    c.setGpioRepeatInterval(12);
    c.setGpioCheckAtStartup(true);
    c.setGpioConfigIndividually(true);
    c.setTouchDeviceScreenBrightness(80);
    c.setTouchDeviceScreenInactiveBrightness(10);
    c.setTouchDeviceScreenInactiveTimeout(30);
    c.setTouchDeviceScreenOffTimeout(60);
    c.setTouchDeviceScreenAutoBrightness(false);
    c.setTouchDeviceScreenWakeOnProximity(false);
    c.setTouchDeviceInterfaceId(4);
    c.setGpioPortType(3, 0);
    c.patchCapacity = 100;
}

void checkCarriedTouchScreen(const Controller &c)
{
    EXPECT_EQ(80, c.getTouchDeviceScreenBrightness());
    EXPECT_EQ(10, c.getTouchDeviceScreenInactiveBrightness());
    EXPECT_EQ(30u, c.getTouchDeviceScreenInactiveTimeout());
    EXPECT_EQ(60u, c.getTouchDeviceScreenOffTimeout());
    EXPECT_FALSE(c.getTouchDeviceScreenAutoBrightness());
    EXPECT_FALSE(c.getTouchDeviceScreenWakeOnProximity());
    EXPECT_EQ(4u, c.getTouchDeviceInterfaceId());
}

// The dhcp argument picks between the two paths out of a GRD X: with DHCP the GRD gets no address,
// and without it the fixed address and mask carry over as an IP alias.
void configureGrdX(Controller &c, bool dhcp)
{
    c.setDhcpEnabled(dhcp);
    c.setIpAddress(0x0A000009u);
    c.setSubnetMask(0xFF000000u);
    c.setDmxInSource(1);
    c.setDmxInUniverse(3);
    c.setVideoInputScalingEnabled(true);
    c.setVideoInputScaleWidth(1280);
    c.setVideoInputScaleHeight(720);
}

const std::vector<TransitionCase> &transitionCases()
{
    // Each case gives a name, a starting type, a setup, a target type and the checks to run after
    // the change.
    static const std::vector<TransitionCase> cases = {
        {"WnbToGrd", HardwareType_WNB, configureWnb, HardwareType_GRD,
         [](const Controller &c) {
             EXPECT_TRUE(c.isIPAliasEnabled());
             EXPECT_EQ(0xC0A80102u, c.getIpAddress());
             EXPECT_EQ(0xFFFF0000u, c.getSubnetMask());
             EXPECT_EQ(2, c.getDmxInSource());
             EXPECT_EQ(9, c.getDmxInUniverse());
             EXPECT_EQ(11, c.getGpioHeldTimeout());
             EXPECT_EQ(12, c.getGpioRepeatInterval());
             EXPECT_TRUE(c.getGpioCheckAtStartup());
             EXPECT_TRUE(c.getGpioConfigIndividually());
             EXPECT_EQ(0, c.getInputPortConfig(3).type); // inputs of a WNB are kept
             // The capacity becomes the GRD default 1024, not the 100 set under the WNB.
             EXPECT_EQ(1024u, c.patchCapacity);
             EXPECT_EQ(0, c.getEdmxThru1Source());
             EXPECT_EQ(0xFFFF, c.getEdmxThru1Universe());
         }},
        {"WnbToFybAndBack", HardwareType_WNB, configureWnb, HardwareType_FYB,
         [](const Controller &c) {
             checkCarriedTouchScreen(c);
             // A FYB has no patch capacity and reads 0; going back to WNB gives the WNB default
             // 512, while the touch-screen settings that both types have survive the round trip.
             EXPECT_EQ(0u, c.patchCapacity);
             Controller back = c;
             back.setType(HardwareType_WNB);
             checkCarriedTouchScreen(back);
             EXPECT_EQ(512u, back.patchCapacity);
             // IP alias, DMX-in universe and inputs do not carry through the FYB, which lacks
             // them.
             EXPECT_FALSE(back.isIPAliasEnabled());
             EXPECT_EQ(0xFFFF, back.getDmxInUniverse());
             EXPECT_TRUE(allInputsAreDefault(back)); // a FYB has no inputs to keep
         }},
        {"GrdXWithDhcpToGrd", HardwareType_GRDX, [](Controller &c) { configureGrdX(c, true); },
         HardwareType_GRD,
         [](const Controller &c) {
             // With DHCP on, there is no fixed address to carry, so alias, address and mask are
             // off or zero, while the DMX-in source and universe are kept.
             EXPECT_FALSE(c.isIPAliasEnabled());
             EXPECT_EQ(0u, c.getIpAddress());
             EXPECT_EQ(0u, c.getSubnetMask());
             EXPECT_EQ(1, c.getDmxInSource());
             EXPECT_EQ(3, c.getDmxInUniverse());
             EXPECT_TRUE(allInputsAreDefault(c));
         }},
        {"GrdXWithFixedAddressToGrd", HardwareType_GRDX,
         [](Controller &c) { configureGrdX(c, false); }, HardwareType_GRD,
         [](const Controller &c) {
             EXPECT_TRUE(c.isIPAliasEnabled());
             EXPECT_EQ(0x0A000009u, c.getIpAddress());
             EXPECT_EQ(0xFF000000u, c.getSubnetMask());
         }},
        {"GrdWithDmxInSource1ToWnb", HardwareType_GRD,
         [](Controller &c) {
             c.setDmxInSource(1);
             c.setDmxInUniverse(5);
             c.setIPAliasEnabled(true);
             c.setIpAddress(7);
         },
         HardwareType_WNB,
         [](const Controller &c) {
             // DMX-in source 1 does not carry from GRD to WNB: the source drops to 0 and the
             // universe to 0xFFFF, while source 2 carries over in the next case.
             EXPECT_EQ(0, c.getDmxInSource());
             EXPECT_EQ(0xFFFF, c.getDmxInUniverse());
             EXPECT_TRUE(c.isIPAliasEnabled());
             EXPECT_EQ(7u, c.getIpAddress());
             // 50 is the brightness a WNB gets when the type is set, since the GRD has no touch
             // screen to carry.
             EXPECT_EQ(50, c.getTouchDeviceScreenBrightness());
             EXPECT_EQ(512u, c.patchCapacity);
         }},
        {"GrdWithDmxInSource2ToWnb", HardwareType_GRD,
         [](Controller &c) {
             c.setDmxInSource(2);
             c.setDmxInUniverse(5);
         },
         HardwareType_WNB,
         [](const Controller &c) {
             EXPECT_EQ(2, c.getDmxInSource());
             EXPECT_EQ(5, c.getDmxInUniverse());
         }},
        {"GrdWithAliasToGrdX", HardwareType_GRD,
         [](Controller &c) {
             c.setIPAliasEnabled(true);
             c.setIpAddress(0x0A000001u);
             c.setSubnetMask(0xFF000000u);
         },
         HardwareType_GRDX,
         [](const Controller &c) {
             // An enabled IP alias on the GRD becomes a fixed address on the GRD X, so DHCP is
             // off; without the alias, the next case gets DHCP on and address 0.
             EXPECT_FALSE(c.isDhcpEnabled());
             EXPECT_EQ(0x0A000001u, c.getIpAddress());
             // Settings only a GRD X has take their defaults: capacity 10240, second serial port
             // off at 38400 baud, and scale width 1920.
             EXPECT_EQ(10240u, c.patchCapacity);
             EXPECT_FALSE(c.isSerial2Enabled());
             EXPECT_EQ(38400u, c.getSerial2BaudRate());
             EXPECT_EQ(0xFFFFFFFFu, c.getDviPixelMatrixId());
             EXPECT_EQ(1, c.getDviMultiplier());
             EXPECT_EQ(1920, c.getVideoInputScaleWidth());
         }},
        {"GrdWithoutAliasToGrdX", HardwareType_GRD, [](Controller &c) { c.setIpAddress(5); },
         HardwareType_GRDX,
         [](const Controller &c) {
             EXPECT_TRUE(c.isDhcpEnabled());
             EXPECT_EQ(0u, c.getIpAddress());
         }},
        {"GrdXToYmr", HardwareType_GRDX, [](Controller &c) { configureGrdX(c, false); },
         HardwareType_YMR,
         [](const Controller &c) {
             EXPECT_FALSE(c.isDhcpEnabled());
             EXPECT_EQ(0x0A000009u, c.getIpAddress());
             EXPECT_EQ(1, c.getDmxInSource());
             EXPECT_FALSE(c.isDviEnabled());
             EXPECT_EQ(0xFFFFFFFFu, c.getLayoutId());
             EXPECT_EQ(10240u, c.patchCapacity); // a video controller keeps the capacity
             // Video input scaling exists only on a GRD X, so it is lost.
             EXPECT_FALSE(c.isVideoInputScalingEnabled());
         }},
        {"GrdXToGrdXChangesNothing", HardwareType_GRDX,
         [](Controller &c) { configureGrdX(c, true); }, HardwareType_GRDX,
         [](const Controller &c) {
             // Setting the same type keeps even the GRD X-only settings as configured.
             EXPECT_TRUE(c.isVideoInputScalingEnabled());
             EXPECT_EQ(1280, c.getVideoInputScaleWidth());
         }},
        {"YmrToYmrPlus", HardwareType_YMR,
         [](Controller &c) {
             // 1500 * 512 is the YMR maximum; the YMR Plus keeps it, together with DVI, layout and
             // both masks.
             c.patchCapacity = 1500 * 512;
             c.setDviEnabled(true);
             c.setLayoutId(3);
             c.createMask();
             c.createMask();
         },
         HardwareType_YMRPlus,
         [](const Controller &c) {
             EXPECT_EQ(1500u * 512, c.patchCapacity);
             EXPECT_TRUE(c.isDviEnabled());
             EXPECT_EQ(3u, c.getLayoutId());
             EXPECT_EQ(2u, c.getMasks().size());
         }},
        {"YmrToGrd", HardwareType_YMR,
         [](Controller &c) {
             c.setGpioPortType(0, 1);
             c.setDmxInSource(3);
             c.setIpAddress(8);
         },
         HardwareType_GRD,
         [](const Controller &c) {
             // From YMR to GRD, neither the inputs, the DMX-in source nor the address carry over.
             EXPECT_TRUE(allInputsAreDefault(c));
             EXPECT_EQ(0, c.getDmxInSource());
             EXPECT_EQ(0xFFFF, c.getDmxInUniverse());
             EXPECT_EQ(0u, c.getIpAddress());
         }},
        {"GrdToNoType", HardwareType_GRD,
         [](Controller &c) {
             c.patchCapacity = 2048;
             c.setGpioPortType(1, 0);
         },
         HardwareType_Unknown,
         [](const Controller &c) {
             // Leaving for the unknown type keeps capacity and inputs, but DMX refresh reads 255
             // and the settings variant holds std::monostate.
             EXPECT_EQ(2048u, c.patchCapacity);
             EXPECT_EQ(0, c.getInputPortConfig(1).type);
             EXPECT_EQ(255, c.getDmxRefresh());
             EXPECT_TRUE(std::holds_alternative<std::monostate>(c.getSettings()));
         }},
    };
    return cases;
}

// The lambda makes each case's name the test name.
INSTANTIATE_TEST_SUITE_P(Model, ControllerTransition, ::testing::ValuesIn(transitionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Typed accessors

struct Accessor
{
    const char *name;
    std::set<int> types; // the types that have the setting
    // What the getter answers on a type without the setting, both before and after a set.
    std::uint32_t otherTypesGive;
    std::uint32_t value; // a value different from both defaults
    // Getter and setter both go through std::uint32_t, so one table holds bool, enum and integer
    // settings; a row value such as 0xFFFFFFF0u casts to a negative int for a signed setting and
    // back to the same uint32_t.
    std::function<std::uint32_t(const Controller &)> get;
    std::function<void(Controller &, std::uint32_t)> set;
};

// Builds an Accessor row: #getter names it, and the casts let Type be bool, an enum or a narrow
// integer. A set literal with commas must be wrapped in parentheses to pass as one macro argument.
#define ACCESSOR(getter, setter, Type, types, other, value)                                        \
    Accessor                                                                                       \
    {                                                                                              \
#getter, types, static_cast<std::uint32_t>(other), value,                                  \
            [](const Controller &c) { return static_cast<std::uint32_t>(c.getter()); },            \
            [](Controller &c, std::uint32_t v) { c.setter(static_cast<Type>(v)); }       \
    }

// Type sets hold HardwareType values as int and are looked up with count(type).
const std::set<int> GrdToYmr{1, 2, 3, 4, 5};
const std::set<int> GrdWnb{1, 3};
const std::set<int> WnbFyb{3, 6};
const std::set<int> Dvi{2, 4, 5};

const std::vector<Accessor> &accessors()
{
    static const std::vector<Accessor> table = {
        ACCESSOR(getDmxRefresh, setDmxRefresh, std::uint8_t, GrdToYmr, 255, 7),
        ACCESSOR(getMidiInMTCBus, setMidiInMTCBus, TimeSource, {1}, 0, 12),
        ACCESSOR(getSerialMode, setSerialMode, SerialMode, {1}, 0, 3),
        ACCESSOR(getProxiedWnbId, setProxiedWnbId, std::uint32_t, {1}, 0xFFFFFFFFu, 4),
        ACCESSOR(isIPAliasEnabled, setIPAliasEnabled, bool, GrdWnb, false, true),
        ACCESSOR(isDhcpEnabled, setDhcpEnabled, bool, (std::set<int>{2, 4, 5}), false, false),
        ACCESSOR(getIpAddress, setIpAddress, std::uint32_t, GrdToYmr, 0, 0x0A0B0C0Du),
        ACCESSOR(getSubnetMask, setSubnetMask, std::uint32_t, GrdToYmr, 0, 0xFFFFFF00u),
        ACCESSOR(getEdmxThru1Source, setEdmxThru1Source, std::uint8_t, GrdWnb, 255, 2),
        ACCESSOR(getEdmxThru1Universe, setEdmxThru1Universe, std::uint16_t, GrdWnb, 0xFFFF, 17),
        ACCESSOR(getEdmxThru2Source, setEdmxThru2Source, std::uint8_t, {1}, 255, 3),
        ACCESSOR(getEdmxThru2Universe, setEdmxThru2Universe, std::uint16_t, {1}, 0xFFFF, 18),
        ACCESSOR(getEdmxThruLossTimeout, setEdmxThruLossTimeout, std::uint16_t, GrdWnb, 0xFFFF, 19),
        ACCESSOR(getGpioHeldTimeout, setGpioHeldTimeout, std::uint16_t, GrdWnb, 0, 20),
        ACCESSOR(getGpioRepeatInterval, setGpioRepeatInterval, std::uint16_t, GrdWnb, 0, 21),
        ACCESSOR(getGpioCheckAtStartup, setGpioCheckAtStartup, bool, GrdWnb, false, true),
        ACCESSOR(getGpioConfigIndividually, setGpioConfigIndividually, bool, GrdWnb, false, true),
        ACCESSOR(getDmxInSource, setDmxInSource, std::uint8_t, GrdToYmr, 0, 3),
        ACCESSOR(getDmxInUniverse, setDmxInUniverse, std::uint16_t, GrdToYmr, 0, 22),
        ACCESSOR(getDviPixelMatrixId, setDviPixelMatrixId, std::uint32_t, {2}, 0xFFFFFFFFu, 5),
        ACCESSOR(isDviEnabled, setDviEnabled, bool, (std::set<int>{4, 5}), false, true),
        ACCESSOR(getDviXPos, setDviXPos, int, Dvi, 0, 0xFFFFFFF0u),
        ACCESSOR(getDviYPos, setDviYPos, int, Dvi, 0, 23),
        ACCESSOR(getDviMultiplier, setDviMultiplier, std::uint16_t, Dvi, 1, 4),
        ACCESSOR(getDviResolution, setDviResolution, DviResolution, Dvi, 0, 5),
        // Serial port 2 and video input scaling exist on a GRD X only.
        ACCESSOR(isSerial2Enabled, setSerial2Enabled, bool, {2}, false, true),
        ACCESSOR(getSerial2BaudRate, setSerial2BaudRate, std::uint32_t, {2}, 38400, 9600),
        ACCESSOR(getSerial2DataBits, setSerial2DataBits, std::uint8_t, {2}, 8, 7),
        ACCESSOR(getSerial2StopBits, setSerial2StopBits, std::uint8_t, {2}, 1, 2),
        ACCESSOR(getSerial2Parity, setSerial2Parity, SerialPort::Parity, {2}, 0, 2),
        ACCESSOR(isVideoInputScalingEnabled, setVideoInputScalingEnabled, bool, {2}, false, true),
        ACCESSOR(getVideoInputScaleWidth, setVideoInputScaleWidth, std::uint16_t, {2}, 1920, 640),
        ACCESSOR(getVideoInputScaleHeight, setVideoInputScaleHeight, std::uint16_t, {2}, 1080, 480),
        ACCESSOR(getTouchDeviceScreenBrightness, setTouchDeviceScreenBrightness, std::uint8_t,
                 WnbFyb, 0, 90),
        ACCESSOR(getTouchDeviceScreenInactiveBrightness, setTouchDeviceScreenInactiveBrightness,
                 std::uint8_t, WnbFyb, 0, 5),
        ACCESSOR(getTouchDeviceScreenInactiveTimeout, setTouchDeviceScreenInactiveTimeout,
                 std::uint32_t, WnbFyb, 0, 600),
        ACCESSOR(getTouchDeviceScreenOffTimeout, setTouchDeviceScreenOffTimeout, std::uint32_t,
                 WnbFyb, 0, 900),
        ACCESSOR(getTouchDeviceScreenAutoBrightness, setTouchDeviceScreenAutoBrightness, bool,
                 WnbFyb, false, false),
        ACCESSOR(getTouchDeviceScreenWakeOnProximity, setTouchDeviceScreenWakeOnProximity, bool,
                 WnbFyb, false, false),
        ACCESSOR(getTouchDeviceInterfaceId, setTouchDeviceInterfaceId, std::uint32_t, WnbFyb,
                 0xFFFFFFFFu, 6),
        ACCESSOR(hasUVE, setHasUve, bool, {3}, false, true),
        ACCESSOR(getDaliInterfaceId, setDaliInterfaceId, std::uint32_t, {3}, 0xFFFFFFFFu, 7),
        ACCESSOR(getLayoutId, setLayoutId, std::uint32_t, (std::set<int>{4, 5}), 0xFFFFFFFFu, 8),
    };
    return table;
}

#undef ACCESSOR

// Every type the accessor test runs over.
const HardwareType allTypes[] = {HardwareType_Unknown, HardwareType_GRD,  HardwareType_GRDX,
                                 HardwareType_WNB,     HardwareType_YMR,  HardwareType_YMRPlus,
                                 HardwareType_FYB,     HardwareType_QEN80};

// A setter of a type without the setting changes nothing, and the getter answers a fixed
// value; the types with it store what is set.
TEST(ControllerAccessors, EachTypeHasOnlyItsOwnSettings)
{
    for (const HardwareType type : allTypes) {
        for (const Accessor &a : accessors()) {
            SCOPED_TRACE(testing::Message() << a.name << " of type " << int(type));
            Controller c = controllerOf(type);
            const bool has = a.types.count(type) != 0;
            if (!has) {
                // Before any set, a type without the setting already answers the fixed value.
                EXPECT_EQ(a.otherTypesGive, a.get(c));
            }
            a.set(c, a.value);
            EXPECT_EQ(has ? a.value : a.otherTypesGive, a.get(c));
            const QByteArray bytes = savedBytes(c);
            // Nothing but the setting itself changed.
            a.set(c, a.get(controllerOf(type)));
            EXPECT_EQ(savedBytes(controllerOf(type)), savedBytes(c));
            if (!has) {
                // On a type without the setting, even the bytes saved right after the set equal a
                // fresh controller's.
                EXPECT_EQ(savedBytes(controllerOf(type)), bytes);
            }
        }
    }
}

TEST(ControllerAccessors, PassThroughsByIndex)
{
    Controller grd = controllerOf(HardwareType_GRD);
    grd.setEdmxThruSource(0, 1);
    grd.setEdmxThruSource(7, 2); // any index but 0 is the second
    // Index 1 also selects the second pass-through.
    grd.setEdmxThruUniverse(1, 30);
    EXPECT_EQ(1, grd.getEdmxThru1Source());
    EXPECT_EQ(2, grd.getEdmxThru2Source());
    EXPECT_EQ(30, grd.getEdmxThru2Universe());
    EXPECT_EQ(2, grd.getEdmxThruSource(5));

    Controller wnb = controllerOf(HardwareType_WNB);
    wnb.setEdmxThruSource(1, 3); // a WNB has one, whatever the index
    EXPECT_EQ(3, wnb.getEdmxThruSource(0));
    EXPECT_EQ(3, wnb.getEdmxThru1Source());

    const Controller grdX = controllerOf(HardwareType_GRDX);
    // A GRD X has no pass-through: the named getter answers 255, but the indexed one answers 0, so
    // the two fallbacks differ.
    EXPECT_EQ(255, grdX.getEdmxThru1Source());
    EXPECT_EQ(0, grdX.getEdmxThruSource(0));
    EXPECT_EQ(0xFFFF, grdX.getEdmxThruUniverse(0));
}

TEST(ControllerAccessors, SerialPortsAndInputs)
{
    Controller grdX = controllerOf(HardwareType_GRDX);
    grdX.serialPort1.baudRate = 115200;
    grdX.setSerial2BaudRate(9600);
    // getSerialConfig(0) is serialPort1; any higher index, even 99, is the second port.
    EXPECT_EQ(115200u, grdX.getSerialConfig(0).baudRate);
    EXPECT_EQ(9600u, grdX.getSerialConfig(1).baudRate);
    EXPECT_EQ(9600u, grdX.getSerialConfig(99).baudRate);

    // Another type's second port is the default one, and setting it changes nothing.
    Controller grd = controllerOf(HardwareType_GRD);
    grd.setSerial2BaudRate(1200);
    EXPECT_FALSE(grd.getSerialConfig(1).enabled);
    EXPECT_EQ(38400u, grd.getSerialConfig(1).baudRate);

    grd.setGpioPortType(7, 1);
    grd.setGpioPortLowThreshold(7, 10);
    grd.setGpioPortHighThreshold(7, 300); // one byte
    grd.setGpioPortType(8, 0);            // no such input
    EXPECT_EQ(1, grd.getInputPortConfig(7).type);
    EXPECT_EQ(10, grd.getInputPortConfig(7).lowThreshold);
    // Only the low byte of 300 is kept: 300 - 256 = 44.
    EXPECT_EQ(44, grd.getInputPortConfig(7).highThreshold);
    // Reading the missing input answers the default type 2.
    EXPECT_EQ(2, grd.getInputPortConfig(8).type);
    EXPECT_TRUE(allInputsAreDefault(controllerOf(HardwareType_GRD)));
}

// ---------------------------------------------------------------------------------------
// Serial numbers, capacities, masks

TEST(Controller, SerialNumbersAndReplications)
{
    Controller c = controllerOf(HardwareType_GRD);
    // An unset replication slot reads as a null QString.
    EXPECT_EQ(QString(), c.getSerialNumber(0));
    c.setSerialNumber(QStringLiteral("G-1"), 3);
    c.setSerialNumber(QStringLiteral("G-2"), 1);
    c.setSerialNumber(QStringLiteral("G-1"), 2);
    // Answers the lowest slot holding that serial for that type: G-1 sits in 2 and 3, so 2, and
    // after slot 2 is cleared, 3. The match is case-sensitive and needs the same type.
    EXPECT_EQ(2, c.matchProjectReplication(HardwareType_GRD, QStringLiteral("G-1")));
    EXPECT_EQ(1, c.matchProjectReplication(HardwareType_GRD, QStringLiteral("G-2")));
    EXPECT_EQ(-1, c.matchProjectReplication(HardwareType_GRD, QStringLiteral("g-2")));
    EXPECT_EQ(-1, c.matchProjectReplication(HardwareType_GRDX, QStringLiteral("G-2")));
    c.clearSerialNumber(2);
    // Clearing a slot that was never set changes nothing.
    c.clearSerialNumber(9);
    EXPECT_EQ(3, c.matchProjectReplication(HardwareType_GRD, QStringLiteral("G-1")));
    c.clearSerialNumbers();
    EXPECT_TRUE(c.getSerialNumbers().empty());
}

// Default and maximum patch capacity and the standard capacities of one type; in this table, a
// type with a list has a maximum equal to the last entry times 512.
struct CapacityCase
{
    HardwareType type;
    std::uint32_t defaultCapacity;
    std::uint32_t maxCapacity;
    std::vector<std::uint32_t> standard;
};

TEST(Controller, CapacitiesByType)
{
    const CapacityCase cases[] = {
        {HardwareType_GRD, 1024, 2048, {}},
        {HardwareType_GRDX, 10240, 100 * 512, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {HardwareType_WNB, 512, 512, {}},
        {HardwareType_YMR, 256000, 1500 * 512, {50, 100, 250, 500, 1000, 1500}},
        {HardwareType_YMRPlus, 256000, 3000 * 512, {50, 100, 250, 500, 1000, 1500, 3000}},
        {HardwareType_FYB, 0, 0, {}},
        {HardwareType_Unknown, 0, 0, {}},
        {HardwareType_QEN80, 0, 0, {}},
    };
    for (const CapacityCase &c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(c.defaultCapacity, Controller::getDefaultPatchCapacity(c.type));
        EXPECT_EQ(c.maxCapacity, Controller::getMaxPatchCapacity(c.type));
        EXPECT_EQ(c.standard, Controller::getStandardCapacities(c.type));
    }

    struct RemoteDevices
    {
        HardwareType type;
        std::uint32_t capacity;
        std::uint32_t allowed;
    };
    // A GRD gets 64 remote devices at 2048, 32 at 1024 and 16 at 1536 or 512, so only those two
    // exact capacities raise the count. GRD X, YMR and YMR Plus get 100 whatever the capacity, and
    // FYB and UVE get none.
    const RemoteDevices allowed[] = {
        {HardwareType_GRD, 2048, 64}, {HardwareType_GRD, 1024, 32},
        {HardwareType_GRD, 1536, 16}, {HardwareType_GRD, 512, 16},
        {HardwareType_WNB, 512, 16},  {HardwareType_GRDX, 0, 100},
        {HardwareType_YMR, 1, 100},   {HardwareType_YMRPlus, 512, 100},
        {HardwareType_FYB, 2048, 0},  {HardwareType_UVE, 2048, 0},
    };
    for (const RemoteDevices &r : allowed) {
        EXPECT_EQ(r.allowed, Controller::getAllowedRemoteDeviceCount(r.type, r.capacity))
            << int(r.type) << " with " << r.capacity;
    }
}

TEST(Controller, ContentMasks)
{
    Controller c = controllerOf(HardwareType_YMR);
    // A YMR starts without masks, so both ends answer NoMask.
    EXPECT_EQ(Controller::NoMask, c.findFirstMask());
    EXPECT_EQ(Controller::NoMask, c.findLastMask());
    ContentMask named;
    named.name = QStringLiteral("Left");
    EXPECT_TRUE(c.insertMask(0, ContentMask()));
    EXPECT_TRUE(c.insertMask(1, named));
    EXPECT_TRUE(c.insertMask(3, ContentMask()));
    EXPECT_FALSE(c.insertMask(1, ContentMask())); // taken: unchanged
    EXPECT_EQ(QStringLiteral("Left"), c.getMask(1)->name);

    // createMask takes the lowest free id, here the gap at 2.
    EXPECT_EQ(2, c.createMask());
    EXPECT_EQ(2u, c.findNextMask(1));
    EXPECT_EQ(Controller::NoMask, c.findPrevMask(0));
    EXPECT_EQ(1u, c.findPrevMask(2));
    // Any id past the last mask, such as 200, finds the last mask 3 as previous.
    EXPECT_EQ(3u, c.findPrevMask(200));
    EXPECT_EQ(Controller::NoMask, c.findNextMask(3));
    EXPECT_EQ(0u, c.findFirstMask());
    EXPECT_EQ(3u, c.findLastMask());

    // Ids are one byte wide.
    EXPECT_TRUE(c.maskExists(0x101));
    EXPECT_EQ(QStringLiteral("Left"), c.getMask(0x101)->name);
    // Insertion is not limited to the ids createMask hands out.
    EXPECT_TRUE(c.insertMask(200, ContentMask()));
    EXPECT_EQ(200u, c.findLastMask());
    // 255 is the largest one-byte id, so nothing follows it.
    EXPECT_EQ(Controller::NoMask, c.findNextMask(255));

    c.getMask(3)->value1 = 9;
    // The const overload of getMask sees the write made through the non-const one.
    EXPECT_EQ(9u, static_cast<const Controller &>(c).getMask(3)->value1);
    c.deleteMask(3);
    // A second delete of the same id does nothing visible.
    c.deleteMask(3);
    EXPECT_FALSE(c.maskExists(3));
    EXPECT_EQ(nullptr, c.getMask(3));

    for (int expected : {3, 4, 5, 6, 7})
        EXPECT_EQ(expected, c.createMask());
    // createMask hands out only ids 0 to 7, so with those taken it answers -1 even though 200 is
    // free; 8 created ids plus 200 make nine masks.
    EXPECT_EQ(-1, c.createMask());
    EXPECT_EQ(9u, c.getMasks().size());

    // Only video controllers have masks.
    Controller grd = controllerOf(HardwareType_GRD);
    EXPECT_EQ(-1, grd.createMask());
    EXPECT_FALSE(grd.insertMask(0, ContentMask()));
    EXPECT_FALSE(grd.maskExists(0));
    EXPECT_EQ(nullptr, grd.getMask(0));
    EXPECT_EQ(Controller::NoMask, grd.findFirstMask());
}

// ---------------------------------------------------------------------------------------
// Streams

// A controller of the type with every setting away from its default.
Controller sampleController(HardwareType type)
{
    Controller c = controllerOf(type);
    c.patchCapacity = 2048;
    c.auxiliaryId = 5;
    c.number = 7;
    c.name = QStringLiteral("Stage left");
    c.setSerialNumber(QStringLiteral("S-0"), 0);
    c.setSerialNumber(QStringLiteral("S-4"), 4);
    c.auxiliaryMode = 1;
    c.serialPort1.baudRate = 9600;
    c.serialPort1.dataBits = 7;
    c.serialPort1.stopBits = 2;
    c.serialPort1.parity = SerialPort::Parity(2);
    c.auxiliaryValue = 0x1234;
    c.setGpioPortType(2, 1);
    c.setGpioPortLowThreshold(2, 3);
    c.auxiliaryFlag1 = true;
    c.auxiliaryFlag3 = true;
    // Each accessor row of this type gets its test value, so the round trip covers every typed
    // setting the type has.
    for (const Accessor &a : accessors()) {
        if (a.types.count(type))
            a.set(c, a.value);
    }
    // Runs after the table, so on a GRD it overrides the second pass-through source, and on a WNB
    // the only one.
    c.setEdmxThruSource(1, 1);
    if (type == HardwareType_YMR || type == HardwareType_YMRPlus) {
        ContentMask mask;
        mask.name = QStringLiteral("Mask");
        // Changing one factor makes the mask differ from a default one in a float field.
        mask.factors[2] = 0.5f;
        c.insertMask(4, mask);
        // The text form does not tell a null name from an empty one: give every mask one.
        c.getMask(c.createMask())->name = QStringLiteral("Full");
    }
    return c;
}

class ControllerStream : public ::testing::TestWithParam<HardwareType>
{};

TEST_P(ControllerStream, RoundTripsThroughBothFormatsAndClones)
{
    const Controller original = sampleController(GetParam());
    const QByteArray bytes = savedBytes(original);
    // The sample must differ from a fresh controller of its type, or the round trip would prove
    // nothing.
    EXPECT_NE(savedBytes(controllerOf(GetParam())), bytes);

    Controller fromBinary;
    loadBytes(fromBinary, bytes, CurrentVersion);
    EXPECT_EQ(GetParam(), fromBinary.getType());
    // Every accessor, including those the type lacks, must read the same after loading.
    for (const Accessor &a : accessors())
        EXPECT_EQ(a.get(original), a.get(fromBinary)) << a.name;
    EXPECT_EQ(original.getMasks(), fromBinary.getMasks());

    expectSameBytesAfterReloading(original);
}

INSTANTIATE_TEST_SUITE_P(Model, ControllerStream,
                         ::testing::Values(HardwareType_GRD, HardwareType_GRDX, HardwareType_WNB,
                                           HardwareType_YMR, HardwareType_YMRPlus,
                                           HardwareType_FYB),
                         [](const auto &info) { return std::to_string(int(info.param)); });

TEST(ControllerStream, TouchDeviceBytes)
{
    Controller c = controllerOf(HardwareType_FYB);
    c.number = 1;
    c.setSerialNumber(QStringLiteral("S"), 0);
    // Pins the whole saved layout of a FYB with number 1 and one serial number, so any change of
    // field order or width fails here.
    const QByteArray bytes = hexBytes("06 00000000 FFFFFFFF 0001 FFFFFFFF"
                                      "0008 00000001 00000000 00000002 0053"
                                      "00000002 00009600 08 01 00 FFFFFFFF"
                                      "020032 020032 020032 020032 020032 020032 020032 020032"
                                      "32 19 00000001 00000003 01 01 FFFFFFFF"
                                      "00 00 00");
    EXPECT_TRUE(sameBytes(bytes, savedBytes(c)));
}

// ---------------------------------------------------------------------------------------
// Older archives, written field by field as each version stored a controller

void writeSubnetMask(OutStream &out, std::uint16_t v, std::uint32_t mask)
{
    // Versions below 112 and from 120 to 124 stored one more word after the mask, which the loader
    // must step over; no test expects its value.
    out << mask;
    if (v < 112 || (v >= 120 && v <= 124))
        out << std::uint32_t(0xDEADBEEFu); // a word of those versions
}

// Touch-screen fields as the old WNB and FYB blocks stored them: brightness 70, inactive
// brightness 20, timeouts 15 and 45, then auto brightness false and one more flag.
void writeOldTouchScreen(OutStream &out)
{
    out << std::uint8_t(70) << std::uint8_t(20) << std::uint32_t(15) << std::uint32_t(45) << false
        << true;
}

// Writes the type-specific part of an old controller in its version's order, with each later field
// gated by the version that introduced it; the values written match the checks in
// LoadsWithTheDefaultsOfWhatItsVersionLacked.
void writeOldBlock(OutStream &out, HardwareType type, std::uint16_t v)
{
    switch (type) {
    case HardwareType_GRD:
        out << std::uint8_t(2) << std::uint8_t(4);
        // Held timeout and repeat interval are stored from 104; older archives load both as 0.
        if (v >= 104)
            out << std::uint16_t(5) << std::uint16_t(6);
        out << true;
        // Version 126 added a flag after the GPIO check at startup; before it, the loader sets
        // config individually to true.
        if (v >= 126)
            out << false;
        out << true << std::uint32_t(0x0A000001u);
        writeSubnetMask(out, v, 0xFFFFFF00u);
        // From this tail the test reads proxied WNB id 7, universes 20 and 40, loss timeout 30 and
        // serial mode 2.
        out << std::uint32_t(7) << std::uint8_t(1) << std::uint16_t(10) << std::uint8_t(2)
            << std::uint16_t(20) << std::uint16_t(30) << std::uint8_t(3) << std::uint16_t(40)
            << std::uint8_t(2);
        break;
    case HardwareType_GRDX:
        out << std::uint8_t(2);
        // The serial-2 enabled flag is missing before 56 and at 62, and in those archives the
        // loader turns the port on.
        if (v >= 56 && v != 62)
            out << false;
        out << std::uint32_t(9600) << std::uint8_t(7) << std::uint8_t(2) << std::uint8_t(1)
            << std::uint32_t(0x0A000001u);
        writeSubnetMask(out, v, 0xFFFFFF00u);
        // DVI fields: pixel matrix 5, then 0xFFFFFFFF, which reads back as x position -1, and
        // multiplier 2.
        out << false << std::uint32_t(5) << std::uint32_t(0xFFFFFFFFu) << std::uint32_t(3)
            << std::uint16_t(2);
        // DVI resolution is stored from 134; older archives load DviResolution_Auto.
        if (v >= 134)
            out << std::uint8_t(3);
        out << std::uint8_t(2) << std::uint16_t(40);
        // Scaling is stored from 69; older archives keep scaling off and the 1080 default height.
        if (v >= 69)
            out << true << std::uint16_t(1280) << std::uint16_t(720);
        break;
    case HardwareType_WNB:
        out << std::uint8_t(2) << true << std::uint32_t(0x0A000001u);
        writeSubnetMask(out, v, 0xFFFFFF00u);
        out << std::uint8_t(2) << std::uint16_t(40);
        // Pass-through fields from 10; before that, source 0, universe 0xFFFF and loss timeout 0.
        if (v >= 10)
            out << std::uint8_t(3) << std::uint16_t(50) << std::uint16_t(60);
        writeOldTouchScreen(out);
        // UVE flag and DALI interface id 8.
        out << true << std::uint32_t(8);
        if (v >= 104)
            out << std::uint16_t(5) << std::uint16_t(6);
        out << true;
        // Version 129 added a flag; before it, config individually loads as true.
        if (v >= 129)
            out << false;
        out << std::uint32_t(9);
        break;
    case HardwareType_YMR:
        // Network fields from 66; older archives load with DHCP on, subnet 0, DMX refresh 1,
        // DMX-in source 0 and universe 0xFFFF.
        if (v >= 66) {
            out << std::uint8_t(2) << std::uint32_t(0x0A000001u);
            writeSubnetMask(out, v, 0xFFFFFF00u);
            out << false;
        } else {
            out << std::uint32_t(0x11111111u); // in place of the network settings
        }
        // DVI fields from 124: enabled, position -5 and 6, multiplier 2 and a resolution byte.
        if (v >= 124)
            out << true << std::int32_t(-5) << std::int32_t(6) << std::uint16_t(2)
                << std::uint8_t(4);
        if (v >= 66)
            out << std::uint8_t(2) << std::uint16_t(40);
        out << std::uint32_t(11);
        // Masks from 62, as a tagged map holding id 5 with one record of tag 258; the mask name
        // inside it exists from 77.
        if (v > 61) {
            out.writeStartTag(TAG_map, true);
            out << 1u << std::uint8_t(5);
            out.writeStartTag(258, true);
            if (v >= 77)
                out << QStringLiteral("M");
            out << QPointF(1, 2) << QSize(3, 4) << std::int32_t(5) << QPointF() << 0u << 0u;
            for (int i = 0; i < 4; ++i)
                out << 1.0f;
            out.writeEndTag(258);
            out.writeEndTag(TAG_map);
        }
        break;
    case HardwareType_FYB:
        writeOldTouchScreen(out);
        out << std::uint32_t(9);
        break;
    default: break;
    }
}

QByteArray oldController(HardwareType type, std::uint16_t v)
{
    return binaryBytes([&](OutStream &out) {
        // Common header: type and capacity 1024, then auxiliaryId from 135 (older archives load
        // 0xFFFFFFFF), number 3 and the name.
        out << std::uint8_t(type) << std::uint32_t(1024);
        if (v > 134)
            out << std::uint32_t(5);
        out << std::uint16_t(3) << QStringLiteral("Old");
        // From 138, serial numbers are a map of slot to text; before that, a single text that
        // loads into slot 0.
        if (v > 137)
            out << std::map<std::uint32_t, QString>{{2, QStringLiteral("S-2")}};
        else
            out << QStringLiteral("S-0");
        // auxiliaryMode from 81; older archives load 2.
        if (v > 80)
            out << std::uint32_t(1);
        // Serial port 1 settings and auxiliaryValue 0x42, then eight inputs of three bytes; the
        // last byte of each is the high threshold the test checks as 3.
        out << std::uint32_t(9600) << std::uint8_t(8) << std::uint8_t(1) << std::uint8_t(0)
            << std::uint32_t(0x42);
        for (int i = 0; i < 8; ++i)
            out << std::uint8_t(1) << std::uint8_t(2) << std::uint8_t(3);
        writeOldBlock(out, type, v);
        out << true;
        // Two more flags from 78, read as auxiliaryFlag2 and auxiliaryFlag3; older archives load
        // both false.
        if (v > 77)
            out << true << true;
    });
}

struct OldControllerCase
{
    HardwareType type;
    std::uint16_t version;
};

// Makes failing cases show type and version instead of raw bytes.
void PrintTo(const OldControllerCase &c, std::ostream *os)
{
    *os << "type " << int(c.type) << " version " << c.version;
}

class OldController : public ::testing::TestWithParam<OldControllerCase>
{};

TEST_P(OldController, LoadsWithTheDefaultsOfWhatItsVersionLacked)
{
    const HardwareType type = GetParam().type;
    const std::uint16_t v = GetParam().version;
    Controller c;
    // Loading with the archive's own version makes the loader take the same gates the writer used.
    loadBytes(c, oldController(type, v), v);

    EXPECT_EQ(type, c.getType());
    EXPECT_EQ(1024u, c.patchCapacity);
    EXPECT_EQ(v > 134 ? 5u : 0xFFFFFFFFu, c.auxiliaryId);
    EXPECT_EQ(3, c.number);
    if (v > 137) {
        EXPECT_EQ(QStringLiteral("S-2"), c.getSerialNumber(2));
        EXPECT_EQ(1u, c.getSerialNumbers().size());
    } else {
        EXPECT_EQ(QStringLiteral("S-0"), c.getSerialNumber(0));
        EXPECT_EQ(1u, c.getSerialNumbers().size());
    }
    EXPECT_EQ(v > 80 ? 1u : 2u, c.auxiliaryMode);
    EXPECT_EQ(9600u, c.serialPort1.baudRate);
    EXPECT_TRUE(c.serialPort1.enabled);
    EXPECT_EQ(0x42u, c.auxiliaryValue);
    EXPECT_EQ(3, c.getInputPortConfig(7).highThreshold);
    EXPECT_TRUE(c.auxiliaryFlag1);
    EXPECT_EQ(v > 77, c.auxiliaryFlag2);
    EXPECT_EQ(v > 77, c.auxiliaryFlag3);

    switch (type) {
    case HardwareType_GRD:
        EXPECT_EQ(2, c.getDmxRefresh());
        EXPECT_EQ(TimeSource(4), c.getMidiInMTCBus());
        EXPECT_EQ(v >= 104 ? 5 : 0, c.getGpioHeldTimeout());
        EXPECT_EQ(v >= 104 ? 6 : 0, c.getGpioRepeatInterval());
        EXPECT_TRUE(c.getGpioCheckAtStartup());
        EXPECT_EQ(v < 126, c.getGpioConfigIndividually());
        EXPECT_TRUE(c.isIPAliasEnabled());
        EXPECT_EQ(0xFFFFFF00u, c.getSubnetMask());
        EXPECT_EQ(7u, c.getProxiedWnbId());
        EXPECT_EQ(20, c.getEdmxThru2Universe());
        EXPECT_EQ(30, c.getEdmxThruLossTimeout());
        EXPECT_EQ(40, c.getDmxInUniverse());
        EXPECT_EQ(SerialMode(2), c.getSerialMode());
        break;
    case HardwareType_GRDX:
        EXPECT_EQ(v < 56 || v == 62, c.isSerial2Enabled());
        EXPECT_EQ(9600u, c.getSerial2BaudRate());
        EXPECT_EQ(SerialPort::Parity(1), c.getSerial2Parity());
        EXPECT_EQ(0xFFFFFF00u, c.getSubnetMask());
        EXPECT_FALSE(c.isDhcpEnabled());
        EXPECT_EQ(5u, c.getDviPixelMatrixId());
        EXPECT_EQ(-1, c.getDviXPos());
        EXPECT_EQ(2, c.getDviMultiplier());
        EXPECT_EQ(v >= 134 ? DviResolution(3) : DviResolution_Auto, c.getDviResolution());
        EXPECT_EQ(40, c.getDmxInUniverse());
        EXPECT_EQ(v >= 69, c.isVideoInputScalingEnabled());
        EXPECT_EQ(v >= 69 ? 720 : 1080, c.getVideoInputScaleHeight());
        break;
    case HardwareType_WNB:
        EXPECT_EQ(0xFFFFFF00u, c.getSubnetMask());
        EXPECT_EQ(40, c.getDmxInUniverse());
        EXPECT_EQ(v >= 10 ? 3 : 0, c.getEdmxThru1Source());
        EXPECT_EQ(v >= 10 ? 50 : 0xFFFF, c.getEdmxThru1Universe());
        EXPECT_EQ(v >= 10 ? 60 : 0, c.getEdmxThruLossTimeout());
        EXPECT_EQ(70, c.getTouchDeviceScreenBrightness());
        EXPECT_EQ(45u, c.getTouchDeviceScreenOffTimeout());
        EXPECT_TRUE(c.hasUVE());
        EXPECT_EQ(8u, c.getDaliInterfaceId());
        EXPECT_EQ(v >= 104 ? 6 : 0, c.getGpioRepeatInterval());
        EXPECT_EQ(v < 129, c.getGpioConfigIndividually());
        EXPECT_EQ(9u, c.getTouchDeviceInterfaceId());
        break;
    case HardwareType_YMR:
        EXPECT_EQ(v >= 66 ? 2 : 1, c.getDmxRefresh());
        EXPECT_EQ(v >= 66 ? 0xFFFFFF00u : 0u, c.getSubnetMask());
        EXPECT_EQ(v < 66, c.isDhcpEnabled());
        EXPECT_EQ(v >= 124, c.isDviEnabled());
        EXPECT_EQ(v >= 124 ? -5 : 0, c.getDviXPos());
        EXPECT_EQ(v >= 124 ? 2 : 1, c.getDviMultiplier());
        EXPECT_EQ(v >= 66 ? 2 : 0, c.getDmxInSource());
        EXPECT_EQ(v >= 66 ? 40 : 0xFFFF, c.getDmxInUniverse());
        EXPECT_EQ(11u, c.getLayoutId());
        EXPECT_EQ(v > 61 ? 5u : Controller::NoMask, c.findFirstMask());
        if (v > 61) {
            EXPECT_EQ(v >= 77 ? QStringLiteral("M") : QString(), c.getMask(5)->name);
        }
        break;
    case HardwareType_FYB:
        EXPECT_EQ(70, c.getTouchDeviceScreenBrightness());
        EXPECT_EQ(20, c.getTouchDeviceScreenInactiveBrightness());
        EXPECT_EQ(15u, c.getTouchDeviceScreenInactiveTimeout());
        EXPECT_FALSE(c.getTouchDeviceScreenAutoBrightness());
        EXPECT_EQ(9u, c.getTouchDeviceInterfaceId());
        break;
    default: break;
    }
}

std::vector<OldControllerCase> oldControllerCases()
{
    std::vector<OldControllerCase> cases;
    // The common gates and the extra word after subnet masks, for every type with a block.
    for (const HardwareType type : {HardwareType_GRD, HardwareType_GRDX, HardwareType_WNB,
                                    HardwareType_YMR, HardwareType_FYB}) {
        for (const std::uint16_t v :
             {77, 78, 80, 81, 111, 112, 119, 120, 124, 125, 134, 135, 137, 138, 146})
            cases.push_back({type, v});
    }
    // Type-specific gates, each tested just below and at the version that introduced the field.
    for (const std::uint16_t v : {103, 104, 126})
        cases.push_back({HardwareType_GRD, v});
    for (const std::uint16_t v : {55, 56, 62, 63, 68, 69, 133})
        cases.push_back({HardwareType_GRDX, v});
    for (const std::uint16_t v : {9, 10, 103, 104, 128, 129})
        cases.push_back({HardwareType_WNB, v});
    for (const std::uint16_t v : {61, 62, 65, 66, 76, 123})
        cases.push_back({HardwareType_YMR, v});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Model, OldController, ::testing::ValuesIn(oldControllerCases()));

} // namespace
