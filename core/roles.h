#pragma once
// The roles of the shop's accounts, in one table: code stored in the accounts, label shown, rights,
// and whether the owner may give it to a collaborator. The role alone decides what the signed-in
// person may do.
#include <span>
#include <string>
#include <string_view>

namespace kaldeo {

enum class Role { Proprietaire, Gestionnaire, Operateur, Lecteur };

struct RolePermissions {
    bool peutEcrire = false;
    bool peutSupprimer = false;
    bool peutGererEquipe = false;
    bool peutGererParametres = false;
    bool peutVoirAudit = false;
};

// What the screens say when the role lacks peutSupprimer.
inline constexpr std::string_view deleteRefusal = "Votre rôle ne permet pas la suppression d'enregistrements.";

struct RoleEntry {
    Role role;
    std::string_view code;
    std::string_view label;
    std::string_view choiceLabel;  // the label with what it allows, where the owner picks a role
    RolePermissions rights;
    bool forCollaborators;
};

std::span<const RoleEntry> roleTable();
const RoleEntry& roleEntry(Role role);

// Any code other than the table's, or none, is the reader's.
Role roleFromCode(std::string_view roleCode);
// The role a collaborator may be given under this code, if any.
bool isCollaboratorRole(std::string_view roleCode);

RolePermissions permissionsForRole(std::string_view roleCode);
std::string roleLabel(std::string_view roleCode);

}  // namespace kaldeo
