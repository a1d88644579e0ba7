#pragma once

#include "migration_app/conversion_context.h"

#include <QString>

#include <cstdint>
#include <memory>

class ProgressHandler;
class QuorvelOrinthProject;
namespace Archive {
class EditContext;
}

// Turns one version-1 project file or bundle into a version-2 project held in its own
// working folder, ready for saving: loads the input, creates the output, runs every
// show-component converter in a fixed order inside one edit transaction of the output
// database, embeds the used resource files, commits, and always releases the input.
//
// It owns the conversion context and the output project. The application object owns one
// driver; a test may make its own (it needs no window and no application object).
class ConversionDriver
{
public:
    static constexpr unsigned conversionSteps = 22;

    ConversionDriver();
    ~ConversionDriver();
    ConversionDriver(const ConversionDriver &) = delete;
    ConversionDriver &operator=(const ConversionDriver &) = delete;

    // Converts one version-1 project or bundle into the output project; true when the
    // whole conversion was committed.
    bool convertFile(const QString &path, ProgressHandler &progress);
    // Closes the output project's database, if any.
    void closeQuorvelShow();
    // Releases the version-1 show and the expanded bundle.
    void unloadZithShow();

    // Step 1: reads the version-1 input (expanding a bundle first) into the global show.
    bool loadZithShow(const QString &path, ProgressHandler &progress);
    // Step 2: creates the empty output project with its working folder and database.
    bool createQuorvelShow();
    // Names the output project after the file and packs its working folder into it.
    bool saveQuorvelShow(const QString &path);

    // True when the path's suffix is one of the bundle extensions (case-sensitive).
    static bool isBundlePath(const QString &path);
    // The project extension of the bundle's brand, or a null text.
    static QString projectExtensionForBundlePath(const QString &path);
    // The brand's file magic for a lower-case project extension, else 0.
    static std::uint32_t zithMagicForExtension(const QString &extension);

    // The embedded-resource types of the last conversion's project: layout images, media
    // clips too for a bundle, and fonts when touch-panel fonts were imported.
    std::uint32_t embeddedResourceTypes() const;
    // The output project of the last conversion, or null before the first.
    const QuorvelOrinthProject *getOutputProject() const { return outputProject.get(); }

    ConversionContext &context() { return m_context; }
    const ConversionContext &context() const { return m_context; }

private:
    // Steps 3 to 22 inside the output database's edit transaction.
    bool convertShowComponents(ProgressHandler &progress);
    void embedResourcesAndCommit(Archive::EditContext &editContext);
    // Destroys the global version-1 show, if there is one.
    void destroyZithShow();

    ConversionContext m_context;
    std::unique_ptr<QuorvelOrinthProject> outputProject;
};
