/*
 * Keeps the four roles in one constant table indexed by the enumeration, and answers each lookup
 * by role or by code from that table. A lookup by code scans the table for an exact match.
 * roleFromCode, and through it the rights and label lookups, falls back to the reader's row for an
 * unknown or empty code.
 */
#include "core/roles.h"

#include <algorithm>
#include <array>

namespace kaldeo {

namespace {

// Rows must follow the enumeration's order, because roleEntry indexes by the enumerator's value;
// the reader's rights are all false.
constexpr std::array<RoleEntry, 4> kRoles{{
    {Role::Proprietaire, "proprietaire", "Propriétaire", "Propriétaire", {true, true, true, true, true}, false},
    {Role::Gestionnaire, "gestionnaire", "Gestionnaire", "Gestionnaire (écriture + suppression + audit)",
     {true, true, false, false, true}, true},
    {Role::Operateur, "operateur", "Opérateur", "Opérateur (saisie, sans suppression)", {true, false, false, false, false}, true},
    {Role::Lecteur, "lecteur", "Lecteur", "Lecteur (consultation seule)", {}, true},
}};
static_assert([] {
    for (std::size_t i = 0; i < kRoles.size(); ++i)
        if (static_cast<std::size_t>(kRoles[i].role) != i) return false;
    return true;
}(), "the table lists the roles in the order of the enumeration");

const RoleEntry* entryWithCode(std::string_view roleCode) {
    const auto found = std::find_if(kRoles.begin(), kRoles.end(), [&](const RoleEntry& entry) { return entry.code == roleCode; });
    return found == kRoles.end() ? nullptr : &*found;
}

}  // namespace

std::span<const RoleEntry> roleTable() { return kRoles; }

const RoleEntry& roleEntry(Role role) { return kRoles[static_cast<std::size_t>(role)]; }

Role roleFromCode(std::string_view roleCode) {
    const RoleEntry* entry = entryWithCode(roleCode);
    return entry ? entry->role : Role::Lecteur;
}

// An unknown code gives false here; it does not fall back to the reader's row.
bool isCollaboratorRole(std::string_view roleCode) {
    const RoleEntry* entry = entryWithCode(roleCode);
    return entry && entry->forCollaborators;
}

// An unknown code gets the reader's rights, all false.
RolePermissions permissionsForRole(std::string_view roleCode) { return roleEntry(roleFromCode(roleCode)).rights; }

std::string roleLabel(std::string_view roleCode) { return std::string(roleEntry(roleFromCode(roleCode)).label); }

}  // namespace kaldeo
