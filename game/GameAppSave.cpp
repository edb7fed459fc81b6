// The save document: one XML document per player, kept in memory for the whole run and
// written to the player's file around every scene change and on closing. GameApp writes the
// root and the found tasks; every persistent object writes its own child of the root.
//
// The in-memory document outlives each save and load: the elements of scenes not visited
// since the last load, and elements this version of the game does not know, are written
// back untouched. A save replaces the file only once the new one is complete (see
// SaveXmlDocument), so a failed or interrupted save leaves the previous good one.

#include "game/GameApp.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvXml.h"
#include "game/gameplay/scene/HiddenObjectGame.h"
#include "platform/Debug.h"
#include "platform/DiskFiles.h"
#include "services/FileKey.h"
#include "services/XmlFile.h"

namespace {

constexpr int kSaveVersion = 18;
constexpr const char* kRootName = "GameApp";
constexpr const char* kTaskListName = "taskObjectsFoundList";

} // namespace

TiXmlElement* GameApp::GetSaveRoot() { return m_SaveDoc.FirstChildElement(kRootName); }

void GameApp::ResetSaveDocument() {
    m_SaveDoc.Clear();
    m_SaveDoc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    m_SaveDoc.LinkEndChild(new TiXmlElement(kRootName));
    m_Cursor.ResetKind();
    m_Inventory.RemoveAllItems();
    m_HintManager.ResetState();
}

bool GameApp::SaveGame(const std::string& path) {
    TiXmlElement* root = GetSaveRoot();
    if (root == nullptr) {
        // Only a caller that emptied the document by hand gets here; start it afresh rather
        // than write a file no load would take.
        ResetSaveDocument();
        root = GetSaveRoot();
    }
    root->SetAttribute("version", kSaveVersion);
    root->SetAttribute("state", m_iState);
    root->SetAttribute("stateStr", GetStateName(m_iState));
    root->SetAttribute("m_iDifficulty", GetDifficulty());

    if (m_pCurScreen != nullptr)
        m_pCurScreen->SaveScreen();
    m_Cursor.SaveCursorState();
    m_Inventory.SaveState();
    m_HintManager.SaveState();
    m_TutorialWindow.SaveState(root);

    XmlRemoveChild(root, kTaskListName);
    auto* tasks = new TiXmlElement(kTaskListName);
    for (const std::string& name : m_FoundTasks) {
        auto* task = new TiXmlElement("task");
        task->SetAttribute("name", name);
        tasks->LinkEndChild(task);
    }
    root->LinkEndChild(tasks);

    if (m_bHoldSaveWrite) {
        m_strHeldSavePath = path;
        return true;
    }
    m_strHeldSavePath.clear();
    return WriteSaveDocument(path);
}

void GameApp::WriteHeldSave() {
    if (m_strHeldSavePath.empty())
        return;
    const std::string path = std::move(m_strHeldSavePath);
    m_strHeldSavePath.clear();
    WriteSaveDocument(path);
}

bool GameApp::WriteSaveDocument(const std::string& path) {
    if (!KeepSaveNeverLoaded(path))
        return false;
    // Nobody acts on the result, so the log is where a failed save shows; the document in
    // memory keeps what was just written into it, and the next save tries again.
    std::string reason;
    if (!SaveXmlDocument(m_SaveDoc, path, &reason, m_SaveBeforeRename)) {
        Sexy::OutputDebugFormat("GameApp: the save %s could not be written: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    Sexy::OutputDebugFormat("GameApp: saved %s in %s\n", path.c_str(), GetStateName(m_iState));
    return true;
}

bool GameApp::LoadGame(const std::string& path) {
    SetState(STATE_NONE);

    int version = 0;
    TiXmlElement* root = nullptr;
    if (!LoadXmlDocument(m_SaveDoc, path)) {
        Sexy::OutputDebugFormat("GameApp: the save %s cannot be read: %s\n", path.c_str(), m_SaveDoc.ErrorDesc());
    } else if ((root = GetSaveRoot()) == nullptr) {
        Sexy::OutputDebugFormat("GameApp: the save %s has no root \"%s\"\n", path.c_str(), kRootName);
    } else if (root->QueryIntAttribute("version", &version) != TIXML_SUCCESS || version != kSaveVersion) {
        Sexy::OutputDebugFormat("GameApp: the save %s is of version %d, not %d\n", path.c_str(), version,
                                kSaveVersion);
        root = nullptr;
    }
    if (root == nullptr) {
        ResetSaveDocument();
        return false;
    }

    int savedState = 0;
    XmlGetIntAttribute(root, "state", &savedState);
    // The exit to the menu saves in whatever state the scene is in, 42 and 45 included; they
    // resume in the scene that leads there. Any other state without a scene was never
    // written by the game: the file counts as damaged.
    const int state = ResumableState(savedState);
    if (GetSceneForState(state) == nullptr) {
        Sexy::OutputDebugFormat("GameApp: the save %s holds state %d, which has no scene\n", path.c_str(), savedState);
        ResetSaveDocument();
        return false;
    }

    // A difficulty from outside the three modes (or none) plays as the first.
    int difficulty = 0;
    XmlGetIntAttribute(root, "m_iDifficulty", &difficulty);
    m_pMenu->m_Difficulty.m_iDifficulty = difficulty >= 1 && difficulty <= 3 ? difficulty : 1;

    m_FoundTasks.clear();
    if (TiXmlElement* tasks = root->FirstChildElement(kTaskListName))
        for (TiXmlElement* task = tasks->FirstChildElement("task"); task != nullptr;
             task = task->NextSiblingElement("task"))
            if (const char* name = task->Attribute("name"))
                m_FoundTasks.push_back(name);   // a task without a name is no task

    for (THiddenObjectGame* scene : m_Screens)
        scene->LoadScreenState(true);
    m_TutorialWindow.LoadState(root);

    SetState(state, true);

    m_Inventory.LoadState();
    m_Cursor.LoadCursorState();
    m_HintManager.LoadState();
    if (gKvManager != nullptr)
        UpdateAllVideoFrames();
    m_SavesSafeToReplace.insert(path);
    Sexy::OutputDebugFormat("GameApp: loaded %s in %s\n", path.c_str(), GetStateName(state));
    return true;
}

bool GameApp::KeepSaveNeverLoaded(const std::string& path) {
    if (StartStateForLocation(m_iStartScreen) == 0 || m_SavesSafeToReplace.count(path) != 0)
        return true;
    std::string bytes;
    if (!vf::ReadDiskFile(path, &bytes) || bytes.empty()) {
        // No file, or a new profile's empty one: nothing to lose.
        m_SavesSafeToReplace.insert(path);
        return true;
    }
    const std::string backup = path + ".screen-backup";
    vf::DiskFileInfo info;
    if (vf::StatDiskPath(backup, &info) && info.isFile) {
        // An earlier -screen run kept the player's save already, and what it left in its
        // place is most likely that run's own game: the older backup is the one to keep.
        m_SavesSafeToReplace.insert(path);
        Sexy::OutputDebugFormat("GameApp: the -screen run plays a new game over %s; the backup %s of an earlier "
                                "run is kept as it is\n",
                                path.c_str(), backup.c_str());
        return true;
    }
    std::string reason;
    if (!vf::WriteFileReplacing(backup, bytes, {}, &reason)) {
        Sexy::OutputDebugFormat("GameApp: the save %s is not replaced: it could not be kept as %s: %s\n",
                                path.c_str(), backup.c_str(), reason.c_str());
        return false;
    }
    m_SavesSafeToReplace.insert(path);
    Sexy::OutputDebugFormat("GameApp: the -screen run plays a new game over %s; the old save is kept as %s\n",
                            path.c_str(), backup.c_str());
    return true;
}

void GameApp::RemoveInterruptedSaveFiles() {
    std::string folder;
    GetSaveFolder(&folder);
    for (const vf::DiskFolderItem& item : vf::ListDiskFolder(folder)) {
        if (!item.isFile || item.isLink || !vf::IsReplacingWriterTemporary(item.fileName))
            continue;
        std::string reason;
        if (vf::DeleteDiskFile(folder + item.fileName, &reason))
            Sexy::OutputDebugFormat("GameApp: removed %s, left in the profile folder by an interrupted write\n",
                                    item.fileName.c_str());
        else
            Sexy::OutputDebugFormat("GameApp: cannot remove %s from the profile folder: %s\n",
                                    item.fileName.c_str(), reason.c_str());
    }
}

void ClearSaveFile() {
    const std::string path = gGameApp->m_pMenu->GetSaveFilePath();
    std::string fullPath, name;
    std::string reason;
    if (!path.empty() && ResolveGamePath(path, &fullPath, &name) && !vf::WriteFileReplacing(fullPath, "", {}, &reason))
        Sexy::OutputDebugFormat("GameApp: the save %s could not be cleared: %s\n", path.c_str(), reason.c_str());
    gGameApp->ResetSaveDocument();
}
