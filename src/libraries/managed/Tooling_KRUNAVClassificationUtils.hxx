// What the navigator core uses of the classification libraries: the context menus
// other applications register for classification nodes.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/ustring.hxx>

// Menu rows of a classification node for the object; client data as given by the host.
using KRUNAV_classification_menu_fn_t = TL_menu_entry_s* (*)(ZEV::OM::Object* object, void* clientData);
using KRUNAV_classification_command_fn_t = void (*)(int id, ZEV::OM::Object* object, void* clientData);

// Allocated with the host allocator and kept for the process.
struct KRUNAV_classification_node_menu_info_s {
    KRUNAV_classification_menu_fn_t menuBuilder;
    KRUNAV_classification_command_fn_t commandHandler;
    bool flag;
};

// The first registration for an application name stays in force; later ones are ignored.
void KRUNAV_register_classification_node_menu(ZEV::UString applicationName, KRUNAV_classification_menu_fn_t menuBuilder,
                                              KRUNAV_classification_command_fn_t commandHandler, bool flag);
// The record registered for the application name, null when none.
const KRUNAV_classification_node_menu_info_s* KRUNAV_ask_classification_node_menu(const ZEV::UString& applicationName);
