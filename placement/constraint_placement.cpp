/* constraint_placement.cpp - the constraint placement command of the "demo"
 * menu: a packaged component of the top assembly is constrained to a new
 * coordinate system of the layout part, where it sat. */
#include "commands.h"
#include "component_redefinition.h"
#include "component_selection.h"
#include "messages.h"
#include "offset_csys.h"
#include "placement_reading.h"

int constraint_placement_run(ProAppData app_data, int app_int)
{
    ProMdl assembly = *(ProMdl *)app_data;
    ProModelitem component;
    PlacementOffsets offsets;
    int packaged = 0;
    ProModelitem csys_item;
    ProName new_name;
    ProError status;

    (void)app_int;
    message_show("パッケージ状態の構成部品を選択してください.");

    status = select_top_level_component(&component);
    if (status != PRO_TK_NO_ERROR)
        return status;
    status = read_component_placement(&component, &offsets, &packaged);
    if (status != PRO_TK_NO_ERROR)
        return status;

    if (packaged == 1) {
        status = create_csys_in_layout_part(&offsets, &csys_item);
        if (status != PRO_TK_NO_ERROR)
            return status;
        status = ProModelitemNameGet(&csys_item, new_name);
        if (status != PRO_TK_NO_ERROR) {
            /* Without its name the new coordinate system cannot be found. */
            report_placement_result(status, u"");
            return status;
        }
        status = place_component_on_csys(assembly, &component, new_name);
        if (status != PRO_TK_NO_ERROR)
            return status;
    }

    ProTreetoolRefresh(assembly);
    return PRO_TK_NO_ERROR;
}
