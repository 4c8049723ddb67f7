#pragma once
// Rights derived from a role code; the role alone decides what the signed-in person may do.
#include <string>
#include <string_view>

namespace kaldeo {

struct RolePermissions {
    bool peutEcrire = false;
    bool peutSupprimer = false;
    bool peutGererEquipe = false;
    bool peutGererParametres = false;
    bool peutVoirAudit = false;
};

// "proprietaire", "gestionnaire", "operateur"; any other value, or none, has the reader's rights.
RolePermissions permissionsForRole(std::string_view roleCode);
std::string roleLabel(std::string_view roleCode);

}  // namespace kaldeo
