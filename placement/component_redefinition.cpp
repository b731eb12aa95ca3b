/* component_redefinition.cpp - the search for the layout part, the component
 * tree and the redefinition of a component onto a new coordinate system. */
#include <stddef.h>

#include "component_redefinition.h"
#include "csys_lookup.h"
#include "messages.h"
#include "names.h"
#include "settings.h"

/* One coordinate-system constraint between the component's own coordinate
 * system and the layout part's new one; no placement transform. */
ElemTemplateRow component_redefine_template[COMPONENT_REDEFINE_ROWS] = {
    /* level  id    value                                       row  role */
    { 0,      386,  ROW_NO_VALUE                           }, /* 0  root of the feature's tree */
    { 1,      387,  ROW_INT(PRO_FEAT_COMPONENT)            }, /* 1  feature type */
    { 1,      612,  ROW_ZERO(PRO_VALUE_TYPE_POINTER)       }, /* 2  run time: component's model */
    { 1,      605,  ROW_NO_VALUE                           }, /* 3  constraints */
    { 2,      606,  ROW_NO_VALUE                           }, /* 4  one constraint */
    { 3,      607,  ROW_INT(6)                             }, /* 5  constraint type: csys */
    { 3,      608,  ROW_ZERO(PRO_VALUE_TYPE_SELECTION)     }, /* 6  run time: component-side csys */
    { 3,      609,  ROW_ZERO(PRO_VALUE_TYPE_SELECTION)     }, /* 7  run time: assembly-side csys */
    { 1,      611,  ROW_ZERO(PRO_VALUE_TYPE_TRANSFORM)     }, /* 8  placement transform: none */
};

// These are the indexes of the template rows that each call fills with the component's model and
// the two csys selections; they must match the row comments of component_redefine_template.
static const int model_row = 2;
static const int component_csys_row = 6;
static const int assembly_csys_row = 7;

// Passed as the only ProFeatureCreateOptions value to ProFeatureRedefine.
#define REDEFINE_OPTION 2

// Lets the visit call the action only on component features whose status reads as active. Other
// features, and components whose status cannot be read, are skipped with PRO_TK_CONTINUE; a
// failure to read the type is passed back unchanged.
ProError active_component_filter(ProFeature *feature, ProAppData app_data)
{
    ProFeattype type;
    ProFeatStatus feature_status;
    ProError status;

    (void)app_data;
    status = ProFeatureTypeGet(feature, &type);
    if (status != PRO_TK_NO_ERROR)
        return status;
    if (type != PRO_FEAT_COMPONENT)
        return PRO_TK_CONTINUE;
    if (ProFeatureStatusGet(feature, &feature_status) != PRO_TK_NO_ERROR)
        return PRO_TK_CONTINUE;         /* a state the host cannot tell is no active one */
    return feature_status == PRO_FEAT_ACTIVE ? PRO_TK_NO_ERROR : PRO_TK_CONTINUE;
}

// Matches a component by its model name, ignoring case, against record->wanted_name. On a match it
// stores the model, appends the feature id to record->path and returns PRO_TK_E_FOUND to end the
// visit at the first match.
ProError layout_component_action(ProFeature *feature, ProError status, ProAppData app_data)
{
    LayoutSearchRecord *record = (LayoutSearchRecord *)app_data;
    ProMdl model = NULL;
    ProName name;

    (void)status;
    /* A component whose model or name the host cannot give is passed over. */
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR ||
        ProMdlNameGet(model, name) != PRO_TK_NO_ERROR)
        return PRO_TK_NO_ERROR;
    if (wide_compare_nocase(name, record->wanted_name) != 0)
        return PRO_TK_NO_ERROR;
    // The id is written at comp_id_table[table_num], so table_num must lie within the table before
    // it is incremented.
    if (record->path.table_num < 0 || record->path.table_num >= PRO_MAX_ASSEM_LEVEL)
        return PRO_TK_GENERAL_ERROR;    /* no room for the id */

    record->found_model = model;
    record->found = 1;
    record->path.comp_id_table[record->path.table_num] = feature->id;
    record->path.table_num++;
    return PRO_TK_E_FOUND;
}

// Only the assembly's own features are visited, and the path starts with table_num 0. On success,
// record->path therefore holds exactly one id, the layout component's, and found_model holds its
// model.
ProError find_layout_component(ProAssembly assembly, LayoutSearchRecord *record)
{
    ProIdTable ids = { -1 };
    ProError status;

    wide_from_narrow(record->wanted_name, layout_part_name);
    record->found_model = NULL;
    record->found = 0;

    status = ProAsmcomppathInit(assembly, ids, 0, &record->path);
    if (status != PRO_TK_NO_ERROR)
        return status;
    /* A visit that the host ends with PRO_TK_E_FOUND on its own found nothing. */
    if (ProSolidFeatVisit(assembly, layout_component_action, active_component_filter, record)
            != PRO_TK_E_FOUND || !record->found) {
        message_show_format(LAYOUT_PART_MISSING_FORMAT, layout_part_name);
        return PRO_TK_GENERAL_ERROR;
    }
    return PRO_TK_NO_ERROR;
}

// Finds the layout component, then the new csys in its model, then the component's own csys, and
// redefines the component with a single csys-to-csys constraint. It returns the status of the
// first step that fails, telling the user which csys is missing.
ProError constrain_component_to_csys(ProAssembly assembly, const ProWchar *new_csys_name,
                                     const ProWchar *component_csys_name,
                                     ProModelitem *component)
{
    ProFeatureCreateOptions options[1];
    LayoutSearchRecord record;
    ProModelitem new_csys;
    ProModelitem component_csys;
    ProMdl component_model = NULL;
    ProSelection selection;
    ProElement tree = NULL;
    ProErrorlist errors;
    char narrow_name[NAME_FIELD_SIZE];
    ProError status;

    options[0] = REDEFINE_OPTION;
    status = find_layout_component(assembly, &record);
    if (status != PRO_TK_NO_ERROR)
        return status;

    if (find_csys_by_name(record.found_model, new_csys_name, &new_csys) != PRO_TK_NO_ERROR) {
        message_show_format("%s.prtに新座標系が見つかりません.\n", layout_part_name);
        return PRO_TK_E_NOT_FOUND;
    }

    status = ProAsmcompMdlGet(component, &component_model);
    if (status != PRO_TK_NO_ERROR)
        return status;
    if (find_csys_by_name(component_model, component_csys_name, &component_csys)
            != PRO_TK_NO_ERROR) {
        narrow_copy_bounded(narrow_name, sizeof narrow_name, component_csys_name);
        message_show_format("選択した構成部品に%sが見つかりません.\n", narrow_name);
        return PRO_TK_E_NOT_FOUND;
    }

    /* From here on rows 6 and 7 hold only what this call allocates. */
    component_redefine_template[model_row].value_data.v.p = component_model;
    component_redefine_template[component_csys_row].value_data.v.r = NULL;
    component_redefine_template[assembly_csys_row].value_data.v.r = NULL;

    selection = NULL;
    // The component-side selection has no path, while the assembly-side one carries record.path,
    // so that it names the csys inside the layout component as placed in the assembly.
    status = ProSelectionAlloc(NULL, &component_csys, &selection);
    if (status == PRO_TK_NO_ERROR) {
        component_redefine_template[component_csys_row].value_data.v.r = selection;
        // Cleared once the row holds the selection, so the variable can take the second
        // allocation.
        selection = NULL;
        status = ProSelectionAlloc(&record.path, &new_csys, &selection);
    }
    if (status == PRO_TK_NO_ERROR) {
        component_redefine_template[assembly_csys_row].value_data.v.r = selection;
        status = elemtree_build_from_template(component_redefine_template,
                                              COMPONENT_REDEFINE_ROWS, NULL, &tree);
    }
    if (status == PRO_TK_NO_ERROR)
        status = ProFeatureRedefine(NULL, component, tree, options, 1, &errors);

    // Cleanup runs whether or not the redefine succeeded: it frees the tree and whichever
    // selections were made, while status keeps the first failure.
    if (tree != NULL)
        ProElementFree(&tree);
    if (component_redefine_template[component_csys_row].value_data.v.r != NULL)
        ProSelectionFree(&component_redefine_template[component_csys_row].value_data.v.r);
    if (component_redefine_template[assembly_csys_row].value_data.v.r != NULL)
        ProSelectionFree(&component_redefine_template[assembly_csys_row].value_data.v.r);
    return status;
}

// Copies the csys name into a bounded narrow buffer and shows one message on success and another
// on any failure; place_component_on_csys calls it on every path.
void report_placement_result(ProError status, const ProWchar *new_csys_name)
{
    char narrow_name[NAME_FIELD_SIZE];

    narrow_copy_bounded(narrow_name, sizeof narrow_name, new_csys_name);
    if (status == PRO_TK_NO_ERROR)
        message_show_format("パッケージ構成部品を座標%sへ配置成功しました.", narrow_name);
    else
        message_show_format("パッケージ構成部品を座標%sへ配置失敗しました.", narrow_name);
}

ProError place_component_on_csys(ProAssembly assembly, ProModelitem *component,
                                 const ProWchar *new_csys_name)
{
    ProMdl model = NULL;
    ProMdlType type = -1;               /* not an assembly unless the host says so */
    ProName component_csys_name;
    ProError status;

    status = ProAsmcompMdlGet(component, &model);
    if (status != PRO_TK_NO_ERROR) {
        report_placement_result(status, new_csys_name);
        return status;
    }
    // A type that cannot be read leaves -1, so the component is treated as a part.
    if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR)
        type = -1;
    // Subassemblies are looked up by subassembly_csys_name and everything else by part_csys_name.
    wide_from_narrow(component_csys_name,
                     type == PRO_MDL_ASSEMBLY ? subassembly_csys_name : part_csys_name);

    status = constrain_component_to_csys(assembly, new_csys_name, component_csys_name,
                                         component);
    report_placement_result(status, new_csys_name);
    return status;
}
